// A cptdraw script, parsed and checked: one step per call or directive line,
// each argument already in the form the host passes it. Parsing runs nothing,
// so a script can be checked whole before any of it is executed, or turned
// into some other form of host program.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cpt::cptdraw {

struct Argument {
    enum class Form : uint8_t {
        Word,  // a 16-bit word, pushed as is
        Out,   // a far pointer to out_bytes of zero-filled host memory
        Data,  // a far pointer to data, placed in host memory
    };
    Form form = Form::Word;
    char kind = 'u';             // the EntryTable kind letter; 'w' for a word of `slot N`
    uint16_t word = 0;           // Form::Word
    uint16_t out_bytes = 0;      // Form::Out
    std::vector<uint8_t> data;   // Form::Data: terminated or length-prefixed already
};

// An entry call. By name, args are in the host's order, one per kind letter;
// `slot N` (raw) gives plain words in push order.
struct Call {
    int slot = 0;
    bool raw = false;
    std::vector<Argument> args;
};

struct LoadDirective {
    uint16_t marker = 0;
};
struct StateDirective {};
struct ConsoleDirective {};
struct PeekDirective {
    enum class Base : uint8_t { Absolute, Display, WorkBuffer, ZoomMap };
    Base base = Base::Absolute;
    uint16_t segment = 0;  // Base::Absolute only
    uint16_t offset = 0;
    uint32_t count = 0;    // 1..65536
};

using Action = std::variant<Call, LoadDirective, StateDirective, PeekDirective, ConsoleDirective>;

struct Step {
    int line = 0;
    Action action;
};

struct Script {
    std::string name;  // as used in messages
    std::vector<Step> steps;
};

// An error tied to a script line; what() is "FILE:LINE: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string_view file, int line, const std::string& message);
    int line() const { return line_; }

private:
    int line_;
};

// Throws ScriptError at the first bad line.
Script parse_script(std::string_view text, std::string_view name);

// Bytes of zero-filled host memory behind an out-pointer kind (o, b, r).
constexpr uint16_t out_pointer_bytes(char kind) { return kind == 'o' ? 2 : kind == 'b' ? 1 : kind == 'r' ? 6 : 0; }

// The keys a result line gives the words behind an out-pointer argument
// (the out_index-th out-pointer of the entry, of argument kind `kind`).
std::vector<std::string> out_keys(std::string_view entry, char kind, size_t out_index);

}  // namespace cpt::cptdraw
