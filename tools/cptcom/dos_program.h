// The player and a call stream as one DOS program: a .COM holding the stream
// in memory while both fit one, otherwise an MZ .EXE whose header loads only
// the player, which then reads the stream that follows in its own file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_stream.h"

namespace cpt::cptcom {

enum class ProgramForm { Com, Exe };

// Why a stream cannot become a program: a call whose data does not fit.
class ProgramError : public std::runtime_error {
public:
    ProgramError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }  // the script line of the call

private:
    int line_;
};

// The form a stream takes unless an .EXE is asked for.
ProgramForm program_form(const CallStream& calls);

// Throws ProgramError.
std::vector<uint8_t> dos_program(const CallStream& calls, ProgramForm form);

}  // namespace cpt::cptcom
