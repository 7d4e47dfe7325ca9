#include "cptdrv/dos/program_loader.h"

#include "cptdrv/host/host.h"
#include "cptdrv/host/mz_image.h"

namespace cpt::dos {

namespace {

constexpr uint16_t kPspMemoryTop = 0x02;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kComMaxBytes = 0xFF00;  // a .COM fits its segment above the PSP
constexpr uint16_t kMzMaxExtraField = 12;

uint16_t paragraphs_for(uint32_t bytes) { return uint16_t((bytes + 15) / 16); }

// The owner word of a block's control block, as DOS sets it for a program.
void set_block_owner(platform::Memory& m, uint16_t segment, uint16_t owner) {
    m.write16({1, uint16_t(segment - 1)}, owner);
}

uint16_t make_environment(DosPc& pc, const std::string& dos_path) {
    std::vector<uint8_t> env;
    const std::string comspec = "COMSPEC=C:\\COMMAND.COM";
    env.insert(env.end(), comspec.begin(), comspec.end());
    env.push_back(0);
    env.push_back(0);
    env.push_back(1);  // one string follows: the program's own path
    env.push_back(0);
    env.insert(env.end(), dos_path.begin(), dos_path.end());
    env.push_back(0);
    const platform::DosAllocation a = pc.dos().allocate(paragraphs_for(uint32_t(env.size())));
    if (!a.ok) throw ProgramError("no DOS memory for the environment");
    pc.memory().write({0, a.segment}, env);
    return a.segment;
}

void make_psp(DosPc& pc, uint16_t psp, uint16_t block_paragraphs, uint16_t environment,
              const std::vector<std::string>& args) {
    platform::Memory& m = pc.memory();
    for (uint16_t i = 0; i < 0x100; ++i) m.write8({i, psp}, 0);
    m.write8({0, psp}, 0xCD);  // INT 20h: a .COM's RET ends the program
    m.write8({1, psp}, 0x20);
    m.write16({kPspMemoryTop, psp}, uint16_t(psp + block_paragraphs));
    m.write16({kPspEnvironment, psp}, environment);
    std::string tail;
    for (const std::string& a : args) tail += " " + a;
    if (tail.size() > kMaxTailBytes) throw ProgramError("command tail longer than 126 characters");
    m.write8({kCommandTail, psp}, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) m.write8({uint16_t(kCommandTail + 1 + i), psp}, uint8_t(tail[i]));
    m.write8({uint16_t(kCommandTail + 1 + tail.size()), psp}, '\r');
}

}  // namespace

LoadedProgram load_program(DosPc& pc, std::span<const uint8_t> file, const std::string& dos_path,
                           const std::vector<std::string>& args) {
    const bool exe = file.size() >= 2 && (file[0] == 'M' && file[1] == 'Z');
    host::MzImage mz;
    uint32_t wanted = 0, needed = 0;  // paragraphs, PSP included
    if (exe) {
        try {
            mz = host::parse_mz(file);
        } catch (const host::ImageError& e) {
            throw ProgramError(std::string("not a loadable .EXE: ") + e.what());
        }
        const uint16_t max_extra = file.size() > kMzMaxExtraField + 1u
                                       ? uint16_t(file[kMzMaxExtraField] | (file[kMzMaxExtraField + 1] << 8))
                                       : 0;
        needed = kPspParagraphs + mz.image_paragraphs() + mz.min_extra;
        wanted = kPspParagraphs + mz.image_paragraphs() + max_extra;
    } else {
        if (file.size() > kComMaxBytes) throw ProgramError("a .COM program is at most 65,280 bytes");
        needed = kPspParagraphs + paragraphs_for(uint32_t(file.size()));
        wanted = 0xFFFF;  // a .COM receives all the memory there is
    }

    LoadedProgram out;
    out.environment = make_environment(pc, dos_path);
    const uint16_t largest = pc.dos().largest_free();
    if (largest < needed)
        throw ProgramError("program needs " + std::to_string(needed) + " paragraphs, DOS has " +
                           std::to_string(largest));
    const uint16_t paragraphs = uint16_t(std::min<uint32_t>(std::max(wanted, needed), largest));
    const platform::DosAllocation block = pc.dos().allocate(paragraphs);
    if (!block.ok) throw ProgramError("no DOS memory for the program");
    out.psp = block.segment;
    set_block_owner(pc.memory(), out.environment, out.psp);
    set_block_owner(pc.memory(), out.psp, out.psp);
    pc.dos().set_owner(out.psp);
    pc.start_process(out.psp);
    make_psp(pc, out.psp, paragraphs, out.environment, args);

    cpu::CpuRegisters& r = out.registers;
    r.ds = r.es = out.psp;
    if (exe) {
        const uint16_t start = uint16_t(out.psp + kPspParagraphs);
        host::place_image(pc.memory(), start, mz);
        r.cs = uint16_t(start + mz.entry_cs);
        r.ip = mz.entry_ip;
        r.ss = uint16_t(start + mz.stack_ss);
        r.sp = mz.stack_sp;
    } else {
        pc.memory().write({kComEntry, out.psp}, file);
        r.cs = r.ss = out.psp;
        r.ip = kComEntry;
        // The stack starts at the top of the segment (or of a smaller block) with a zero word:
        // the return address of a RET to PSP:0000.
        const uint32_t top = std::min<uint32_t>(0x10000, uint32_t(paragraphs) * 16);
        r.sp = uint16_t(top - 2);
        pc.memory().write16({r.sp, r.ss}, 0);
    }
    return out;
}

}  // namespace cpt::dos
