// Loading a .COM or MZ .EXE program the way DOS does: an environment block,
// a program segment prefix with the command tail, the image (relocated for
// an .EXE) and the registers the program starts with.
#pragma once

#include <cstdint>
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

struct LoadedProgram {
    uint16_t psp = 0;
    uint16_t environment = 0;
    cpu::CpuRegisters registers;  // at the program's first instruction
};

// dos_path is the program's name as DOS would give it (C:\NAME.COM); args
// form the command tail, joined by spaces. Throws ProgramError.
LoadedProgram load_program(DosPc& pc, std::span<const uint8_t> file, const std::string& dos_path,
                           const std::vector<std::string>& args);

}  // namespace cpt::dos
