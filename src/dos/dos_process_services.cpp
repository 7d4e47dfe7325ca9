// 4Bh, loading a program or an overlay, and the ends of programs: a child that
// 4B00h runs ends back in its parent, the first program's end ends the run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "cptdrv/dos/dos_functions.h"
#include "cptdrv/dos/dos_pc.h"
#include "cptdrv/dos/program_loader.h"
#include "cptdrv/host/host.h"
#include "cptdrv/host/mz_image.h"

namespace cpt::dos {

namespace {

constexpr uint16_t kMzHeaderBytes = 28;
constexpr uint8_t kTerminateVector = 0x22;  // int 22h, 23h and 24h: the addresses a PSP keeps
constexpr uint16_t kPspVectors = 0x0A;
constexpr uint16_t kPspVectorBytes = 12;
constexpr uint16_t kPspParentStack = 0x2E;  // SS:SP of the parent's last call to DOS
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kMaxEnvironmentBytes = 0x8000;
constexpr uint16_t kCommandLineBytes = 0x80;  // PSP:0080h to its end

// 4B00h's parameter block.
constexpr uint16_t kBlockEnvironment = 0x00, kBlockCommandLine = 0x02, kBlockFcbs = 0x06;

// What a load reads of a program or overlay file: the bytes its MZ header says it loads,
// or the whole file. Refused from the size alone, before any read, when the image does
// not fit the room there is for it.
uint16_t read_load_module(int fd, uint64_t room, std::vector<uint8_t>& bytes) {
    struct ::stat st;
    if (::fstat(fd, &st) != 0) return kDosErrorFileNotFound;
    uint64_t load_bytes = uint64_t(st.st_size), header = 0;
    std::array<uint8_t, kMzHeaderBytes> head{};
    if (::pread(fd, head.data(), head.size(), 0) >= 10 && head[0] == 'M' && head[1] == 'Z') {
        const uint64_t last = head[2] | head[3] << 8, pages = head[4] | head[5] << 8;
        header = uint64_t(head[8] | head[9] << 8) << 4;
        if (pages != 0) load_bytes = std::min<uint64_t>(load_bytes, pages * 512 - (last ? 512 : 0) + last);
        // The header itself is read whatever its size says, so that one that does not fit is refused.
        load_bytes = std::max<uint64_t>(load_bytes, std::min<uint64_t>(uint64_t(st.st_size), head.size()));
    }
    if (load_bytes > room + header) return platform::kDosErrorNoMemory;
    bytes.resize(static_cast<size_t>(load_bytes));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n <= 0) break;
        done += size_t(n);
    }
    bytes.resize(done);
    return 0;
}

// The strings of an environment block, up to the two zeros that end them, which DOS
// looks for; none when they do not come within the 32 KB an environment may have.
std::optional<std::vector<uint8_t>> environment_strings(const platform::Memory& m, uint16_t segment) {
    std::vector<uint8_t> env{m.read8({0, segment})};
    for (uint16_t at = 1; at < kMaxEnvironmentBytes; ++at) {
        env.push_back(m.read8({at, segment}));
        if (env[at] == 0 && env[at - 1] == 0) return env;
    }
    return std::nullopt;
}

platform::FarPtr far_at(const platform::Memory& m, platform::FarPtr p) {
    return {m.read16(p), m.read16(p + uint16_t(2))};
}

}  // namespace

bool DosPc::exec(platform::Registers& r) {
    switch (r.al()) {
    case kExecLoadAndRun: return execute(r);
    case kExecLoadOverlay: return load_overlay(r);
    default: return false;
    }
}

bool DosPc::load_overlay(platform::Registers& r) {
    const std::string name = read_asciiz({r.dx, r.ds});
    const OpenedFile file = files_.open_for_load(name);
    if (file.error)
        return answer(r, file.error == kDosErrorAccessDenied ? kDosErrorAccessDenied : kDosErrorFileNotFound);
    const uint16_t segment = memory().read16({r.bx, r.es});
    const uint16_t factor = memory().read16({uint16_t(r.bx + 2), r.es});
    std::vector<uint8_t> bytes;
    const uint16_t top = dos().top();
    const uint64_t room = segment < top ? uint64_t(top - segment) << 4 : 0;
    if (const uint16_t error = read_load_module(file.fd.get(), room, bytes)) return answer(r, error);
    add_work(bytes.size());
    host::MzImage mz;
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        try {
            mz = host::parse_mz(bytes);
        } catch (const host::ImageError&) {
            return answer(r, kDosErrorBadFormat);
        }
    } else {
        mz.image = std::move(bytes);  // not an executable: its bytes as they are
    }
    host::place_image(memory(), segment, mz, factor);
    if (on_overlay_) on_overlay_({segment, uint32_t(mz.image.size()), files_.is_driver_name(name)});
    return answer(r, 0);
}

// The child is loaded here, into memory its parent left free, and started by the
// Machine (start_child), which alone knows where the parent called from.
bool DosPc::execute(platform::Registers& r) {
    platform::Memory& m = memory();
    if (children_.size() >= kMaxChildDepth) return answer(r, platform::kDosErrorNoMemory);
    const std::string name = read_asciiz({r.dx, r.ds});
    if (files_.is_driver_name(name)) return answer(r, kDosErrorAccessDenied);  // the driver is no program
    const OpenedFile file = files_.open_for_load(name);
    if (file.error) {
        const bool kept = file.error == kDosErrorPathNotFound || file.error == kDosErrorAccessDenied;
        return answer(r, kept ? file.error : kDosErrorFileNotFound);
    }
    const platform::FarPtr block{r.bx, r.es};
    ProgramSetup setup;
    uint16_t env_segment = m.read16(block + kBlockEnvironment);
    if (env_segment == 0) env_segment = m.read16({kPspEnvironment, psp_});
    if (env_segment == 0) {
        setup.environment = {0, 0};
    } else if (std::optional<std::vector<uint8_t>> env = environment_strings(m, env_segment)) {
        setup.environment = std::move(*env);
    } else {
        return answer(r, kDosErrorBadEnvironment);
    }
    add_work(setup.environment.size());
    // The environment names the program by its full path.
    const DosPath path = files_.drive().parse(name);
    if (path.error) {
        setup.dos_path = DosFiles::base_name(name);
    } else {
        const std::string folder = folder_text(path.folders);
        setup.dos_path = std::string(1, kDriveLetter) + ":" + folder + (folder == "\\" ? "" : "\\") + path.leaf;
    }
    const platform::FarPtr line = far_at(m, block + kBlockCommandLine);
    for (uint16_t i = 0; i < kCommandLineBytes; ++i) setup.command_line.push_back(m.read8(line + i));
    for (uint16_t f = 0; f < 2; ++f) {
        const platform::FarPtr fcb = far_at(m, block + uint16_t(kBlockFcbs + 4 * f));
        std::array<uint8_t, kFcbBytes> bytes{};
        for (uint16_t i = 0; i < kFcbBytes; ++i) bytes[i] = m.read8(fcb + i);
        setup.fcbs[f] = bytes;
    }
    setup.parent = psp_;

    std::vector<uint8_t> bytes;
    const uint64_t room = uint64_t(dos().largest_free()) << 4;
    if (const uint16_t error = read_load_module(file.fd.get(), room, bytes)) return answer(r, error);
    add_work(bytes.size());
    const ProgramLoad load = place_program(*this, bytes, setup);
    if (load.error) return answer(r, load.error);
    const uint32_t paragraphs = uint16_t(m.read16({2, load.program.psp}) - load.program.psp);  // to its top
    loaded_ = LoadedChild{load.program.psp, paragraphs << 4, load.program.registers};
    return answer(r, 0);
}

cpu::CpuRegisters DosPc::start_child(const cpu::CpuRegisters& caller) {
    platform::Memory& m = memory();
    const LoadedChild child = *std::exchange(loaded_, std::nullopt);
    ChildProcess p{child.psp, psp_, dta_, caller};
    p.caller.flags = uint16_t(p.caller.flags & ~cpu::kCarryFlag);
    // The parent resumes through int 22h, which the child's PSP keeps with 23h and 24h.
    m.write16({kTerminateVector * 4, 0}, caller.ip);
    m.write16({kTerminateVector * 4 + 2, 0}, caller.cs);
    for (uint16_t i = 0; i < kPspVectorBytes; ++i)
        m.write8({uint16_t(kPspVectors + i), child.psp}, m.read8({uint16_t(kTerminateVector * 4 + i), 0}));
    m.write16({kPspParentStack, psp_}, caller.sp);
    m.write16({kPspParentStack + 2, psp_}, caller.ss);
    files_.begin_child();
    children_.push_back(p);
    dos().set_owner(child.psp);
    start_process(child.psp);
    // Whatever an earlier image was there, the child's block is a program's now.
    if (on_overlay_) on_overlay_({child.psp, child.block_bytes, false});
    return child.registers;
}

void DosPc::terminate(uint8_t code, ExitKind kind) {
    const uint16_t code_word = uint16_t(uint16_t(kind) << 8 | code);
    if (!children_.empty()) return end_child(code_word);
    if (!exit_code_) files_.close_all();
    exit_code_ = code;
}

void DosPc::end_child(uint16_t code) {
    platform::Memory& m = memory();
    const ChildProcess p = children_.back();
    children_.pop_back();
    files_.end_child();
    for (uint16_t i = 0; i < kPspVectorBytes; ++i)
        m.write8({uint16_t(kTerminateVector * 4 + i), 0}, m.read8({uint16_t(kPspVectors + i), p.psp}));
    // Every block the child owns: its environment, its program's and those it allocated.
    for (const platform::MemoryBlock& b : dos().blocks())
        if (b.owner == p.psp) dos().free(uint16_t(b.mcb + 1));
    dos().set_owner(p.parent);
    psp_ = process_psp_ = p.parent;  // whose job file table holds the handles it has again
    dta_ = p.parent_dta;
    child_code_ = code;
    cpu::CpuRegisters resume = p.caller;
    resume.ip = m.read16({kTerminateVector * 4, 0});
    resume.cs = m.read16({kTerminateVector * 4 + 2, 0});
    resume_ = resume;
}

bool DosPc::exit_program(platform::Registers& r) {
    terminate(r.al());
    return true;
}

// A child's code is given once; then, as before any child ended, 0.
bool DosPc::return_code(platform::Registers& r) {
    r.ax = std::exchange(child_code_, 0);
    return answer(r, 0);
}

}  // namespace cpt::dos
