#include "cptdrv/dos/program_loader.h"

#include <algorithm>

#include "cptdrv/host/host.h"
#include "cptdrv/host/mz_image.h"

namespace cpt::dos {

namespace {

constexpr uint16_t kPspMemoryTop = 0x02;
constexpr uint16_t kPspTerminateVector = 0x0A;  // int 22h, 23h and 24h as they were at the start
constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspHandles = 0x18;  // the job file table: an SFT index a handle, FFh free
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspHandleCount = 0x32;
constexpr uint16_t kPspHandleTable = 0x34;  // far pointer to the table in use
constexpr uint16_t kPspPreviousPsp = 0x38;  // FFFF:FFFF, no SHARE chain
constexpr uint16_t kPspDosCall = 0x50;      // INT 21h, RETF
constexpr uint16_t kPspFirstFcb = 0x5C;     // the first two arguments, parsed as 29h does
constexpr uint16_t kPspSecondFcb = 0x6C;
constexpr uint8_t kHandleSlots = 20;
// Handles 0-2 on CON, 3 on AUX and 4 on PRN, as DOS opens them.
constexpr uint8_t kStandardHandles[] = {1, 1, 1, 0, 2};
constexpr uint8_t kFreeHandle = 0xFF;
constexpr uint8_t kSkipSeparators = 0x01;
constexpr uint16_t kComMaxBytes = 0xFF00;  // a .COM fits its segment above the PSP
constexpr uint16_t kMzMaxExtraField = 12;

uint16_t paragraphs_for(uint32_t bytes) { return uint16_t((bytes + 15) / 16); }

// The owner word of a block's control block, as DOS sets it for a program.
void set_block_owner(platform::Memory& m, uint16_t segment, uint16_t owner) {
    m.write16({1, uint16_t(segment - 1)}, owner);
}

// The environment block: its strings, one string following them, the program's path.
uint16_t make_environment(DosPc& pc, const ProgramSetup& setup) {
    std::vector<uint8_t> env = setup.environment;
    env.push_back(1);
    env.push_back(0);
    env.insert(env.end(), setup.dos_path.begin(), setup.dos_path.end());
    env.push_back(0);
    const platform::DosAllocation a = pc.dos().allocate(paragraphs_for(uint32_t(env.size())));
    if (!a.ok) return 0;
    pc.memory().write({0, a.segment}, env);
    return a.segment;
}

// What the program starts with in AX: AL and AH FFh when its first and second
// FCB name a drive that is not there.
uint16_t make_psp(DosPc& pc, uint16_t psp, uint16_t block_paragraphs, uint16_t environment, const ProgramSetup& setup) {
    platform::Memory& m = pc.memory();
    for (uint16_t i = 0; i < kPspBytes; ++i) m.write8({i, psp}, 0);
    m.write8({0, psp}, 0xCD);  // INT 20h: a .COM's RET ends the program
    m.write8({1, psp}, 0x20);
    m.write16({kPspMemoryTop, psp}, uint16_t(psp + block_paragraphs));
    for (uint16_t i = 0; i < 12; ++i)
        m.write8({uint16_t(kPspTerminateVector + i), psp}, m.read8({uint16_t(0x22 * 4 + i), 0}));
    m.write16({kPspParent, psp}, setup.parent ? setup.parent : psp);
    for (uint8_t h = 0; h < kHandleSlots; ++h) {
        // A child's table is a copy of its parent's, as it inherits every handle.
        const uint8_t entry = setup.parent                  ? m.read8({uint16_t(kPspHandles + h), setup.parent})
                              : h < sizeof kStandardHandles ? kStandardHandles[h]
                                                            : kFreeHandle;
        m.write8({uint16_t(kPspHandles + h), psp}, entry);
    }
    m.write16({kPspEnvironment, psp}, environment);
    m.write16({kPspHandleCount, psp}, kHandleSlots);
    m.write16({kPspHandleTable, psp}, kPspHandles);
    m.write16({kPspHandleTable + 2, psp}, psp);
    m.write16({kPspPreviousPsp, psp}, 0xFFFF);
    m.write16({kPspPreviousPsp + 2, psp}, 0xFFFF);
    m.write8({kPspDosCall, psp}, 0xCD);
    m.write8({kPspDosCall + 1, psp}, 0x21);
    m.write8({kPspDosCall + 2, psp}, 0xCB);
    for (uint16_t i = 0; i < setup.command_line.size() && kCommandTail + i < kPspBytes; ++i)
        m.write8({uint16_t(kCommandTail + i), psp}, setup.command_line[i]);
    const uint16_t fcb_at[] = {kPspFirstFcb, kPspSecondFcb};
    uint8_t checks[2] = {};
    if (setup.fcbs[0] && setup.fcbs[1]) {
        for (int f = 0; f < 2; ++f) {
            for (uint16_t i = 0; i < kFcbBytes; ++i) m.write8({uint16_t(fcb_at[f] + i), psp}, (*setup.fcbs[f])[i]);
            checks[f] = drive_is_ours((*setup.fcbs[f])[0]) ? 0 : 0xFF;
        }
    } else {
        const DosPc::FcbParse first = pc.parse_fcb(kSkipSeparators, {kCommandTail + 1, psp}, {fcb_at[0], psp});
        const DosPc::FcbParse second = pc.parse_fcb(kSkipSeparators, first.end, {fcb_at[1], psp});
        checks[0] = first.result == 0xFF ? 0xFF : 0;
        checks[1] = second.result == 0xFF ? 0xFF : 0;
    }
    pc.take_work();  // DOS's work, not the program's
    return uint16_t(checks[1] << 8 | checks[0]);
}

ProgramLoad refuse(uint16_t error, std::string why) { return {error, std::move(why), {}}; }

}  // namespace

LoadedProgram load_program(DosPc& pc, std::span<const uint8_t> file, const std::string& dos_path,
                           const std::vector<std::string>& args) {
    ProgramSetup setup;
    const std::string comspec = "COMSPEC=C:\\COMMAND.COM";
    setup.environment.assign(comspec.begin(), comspec.end());
    setup.environment.push_back(0);
    setup.environment.push_back(0);
    setup.dos_path = dos_path;
    std::string tail;
    for (const std::string& a : args) tail += " " + a;
    if (tail.size() > kMaxTailBytes) throw ProgramError("command tail longer than 126 characters");
    setup.command_line.push_back(uint8_t(tail.size()));
    setup.command_line.insert(setup.command_line.end(), tail.begin(), tail.end());
    setup.command_line.push_back('\r');
    ProgramLoad load = place_program(pc, file, setup);
    if (load.error) throw ProgramError(load.why);
    pc.dos().set_owner(load.program.psp);
    pc.start_process(load.program.psp);
    return load.program;
}

ProgramLoad place_program(DosPc& pc, std::span<const uint8_t> file, const ProgramSetup& setup) {
    const bool exe = file.size() >= 2 && (file[0] == 'M' && file[1] == 'Z');
    host::MzImage mz;
    uint32_t wanted = 0, needed = 0;  // paragraphs, PSP included
    if (exe) {
        try {
            mz = host::parse_mz(file);
        } catch (const host::ImageError& e) {
            return refuse(kDosErrorBadFormat, std::string("not a loadable .EXE: ") + e.what());
        }
        const uint16_t max_extra = file.size() > kMzMaxExtraField + 1u
                                       ? uint16_t(file[kMzMaxExtraField] | (file[kMzMaxExtraField + 1] << 8))
                                       : 0;
        needed = kPspParagraphs + mz.image_paragraphs() + mz.min_extra;
        wanted = kPspParagraphs + mz.image_paragraphs() + max_extra;
    } else {
        if (file.size() > kComMaxBytes) return refuse(kDosErrorBadFormat, "a .COM program is at most 65,280 bytes");
        needed = kPspParagraphs + paragraphs_for(uint32_t(file.size()));
        wanted = 0xFFFF;  // a .COM receives all the memory there is
    }

    LoadedProgram out;
    out.environment = make_environment(pc, setup);
    if (!out.environment) return refuse(platform::kDosErrorNoMemory, "no DOS memory for the environment");
    const uint16_t largest = pc.dos().largest_free();
    const platform::DosAllocation block =
        largest < needed ? platform::DosAllocation{}
                         : pc.dos().allocate(uint16_t(std::min<uint32_t>(std::max(wanted, needed), largest)));
    if (!block.ok) {
        pc.dos().free(out.environment);
        return refuse(platform::kDosErrorNoMemory,
                      "program needs " + std::to_string(needed) + " paragraphs, DOS has " + std::to_string(largest));
    }
    const uint16_t paragraphs = uint16_t(std::min<uint32_t>(std::max(wanted, needed), largest));
    out.psp = block.segment;
    set_block_owner(pc.memory(), out.environment, out.psp);
    set_block_owner(pc.memory(), out.psp, out.psp);
    cpu::CpuRegisters& r = out.registers;
    r.ax = make_psp(pc, out.psp, paragraphs, out.environment, setup);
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
    return {0, {}, out};
}

}  // namespace cpt::dos
