#include "cptdrv/dos/program_loader.h"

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

// What the program starts with in AX: AL and AH FFh when its first and second
// argument name a drive that is not there.
uint16_t make_psp(DosPc& pc, uint16_t psp, uint16_t block_paragraphs, uint16_t environment,
                  const std::vector<std::string>& args) {
    platform::Memory& m = pc.memory();
    for (uint16_t i = 0; i < 0x100; ++i) m.write8({i, psp}, 0);
    m.write8({0, psp}, 0xCD);  // INT 20h: a .COM's RET ends the program
    m.write8({1, psp}, 0x20);
    m.write16({kPspMemoryTop, psp}, uint16_t(psp + block_paragraphs));
    for (uint16_t i = 0; i < 12; ++i)
        m.write8({uint16_t(kPspTerminateVector + i), psp}, m.read8({uint16_t(0x22 * 4 + i), 0}));
    m.write16({kPspParent, psp}, psp);  // no shell: its own parent, where a walk up the parents ends
    for (uint8_t h = 0; h < kHandleSlots; ++h)
        m.write8({uint16_t(kPspHandles + h), psp}, h < sizeof kStandardHandles ? kStandardHandles[h] : kFreeHandle);
    m.write16({kPspEnvironment, psp}, environment);
    m.write16({kPspHandleCount, psp}, kHandleSlots);
    m.write16({kPspHandleTable, psp}, kPspHandles);
    m.write16({kPspHandleTable + 2, psp}, psp);
    m.write16({kPspPreviousPsp, psp}, 0xFFFF);
    m.write16({kPspPreviousPsp + 2, psp}, 0xFFFF);
    m.write8({kPspDosCall, psp}, 0xCD);
    m.write8({kPspDosCall + 1, psp}, 0x21);
    m.write8({kPspDosCall + 2, psp}, 0xCB);
    std::string tail;
    for (const std::string& a : args) tail += " " + a;
    if (tail.size() > kMaxTailBytes) throw ProgramError("command tail longer than 126 characters");
    m.write8({kCommandTail, psp}, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) m.write8({uint16_t(kCommandTail + 1 + i), psp}, uint8_t(tail[i]));
    m.write8({uint16_t(kCommandTail + 1 + tail.size()), psp}, '\r');
    const DosPc::FcbParse first = pc.parse_fcb(kSkipSeparators, {kCommandTail + 1, psp}, {kPspFirstFcb, psp});
    const DosPc::FcbParse second = pc.parse_fcb(kSkipSeparators, first.end, {kPspSecondFcb, psp});
    pc.take_work();  // DOS's work, not the program's
    return uint16_t((second.result == 0xFF ? 0xFF00 : 0) | (first.result == 0xFF ? 0x00FF : 0));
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
    cpu::CpuRegisters& r = out.registers;
    r.ax = make_psp(pc, out.psp, paragraphs, out.environment, args);
    pc.start_process(out.psp);  // which shows the handles in the PSP's table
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
