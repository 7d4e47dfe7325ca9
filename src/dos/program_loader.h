// Loading a .COM or MZ .EXE program the way DOS does: an environment block,
// a program segment prefix with the command tail, the image (relocated for
// an .EXE) and the registers the program starts with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cptdrv/cpu/cpu.h"
#include "cptdrv/dos/dos_pc.h"

namespace cpt::dos {

class ProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr uint16_t kPspParagraphs = 0x10;
inline constexpr uint16_t kComEntry = 0x0100;
inline constexpr uint16_t kCommandTail = 0x80;
inline constexpr uint16_t kMaxTailBytes = 126;

inline constexpr uint16_t kPspBytes = 0x100;
inline constexpr uint16_t kFcbBytes = 16;  // the unopened part: drive, name, extension, block, record size

struct LoadedProgram {
    uint16_t psp = 0;
    uint16_t environment = 0;
    cpu::CpuRegisters registers;  // at the program's first instruction
};

// What a program is given besides its file, as 4B00h's parameter block gives it.
struct ProgramSetup {
    // The environment's strings, each ended by a zero, and the zero after the last;
    // the count of strings that follow and the program's path are added to them.
    std::vector<uint8_t> environment;
    std::string dos_path;
    // PSP:0080h, the count of the tail's characters, the characters and a CR.
    std::vector<uint8_t> command_line;
    // Copied to PSP:005Ch and 006Ch; when absent, parsed from the tail as 29h does.
    std::optional<std::array<uint8_t, kFcbBytes>> fcbs[2];
    uint16_t parent = 0;  // 0: the program is its own parent, where a walk up the parents ends
};

// A program placed in DOS memory, or why not: DOS's error (8 no memory,
// 0Bh no program) and what the error stands for.
struct ProgramLoad {
    uint16_t error = 0;
    std::string why;
    LoadedProgram program;
};

// The first program. dos_path is its name as DOS would give it (C:\NAME.COM); args
// form the command tail, joined by spaces. Throws ProgramError.
LoadedProgram load_program(DosPc& pc, std::span<const uint8_t> file, const std::string& dos_path,
                           const std::vector<std::string>& args);

// Any program: its environment and its block allocated, owned by its PSP; nothing is
// left allocated when it fails. The current PSP and the owner of what 48h allocates
// stay as they were: the caller makes the program the running one.
ProgramLoad place_program(DosPc& pc, std::span<const uint8_t> file, const ProgramSetup& setup);

}  // namespace cpt::dos
