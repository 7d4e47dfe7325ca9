// A script of driver calls, parsed and checked: one step per call or directive line,
// each argument already in the form the host passes it. Parsing runs nothing,
// so a script can be checked whole before any of it is executed, or turned
// into some other form of host program.
//
// The parsed form is flat: an array of 16-byte steps, most of which hold
// their few word operands themselves, an array of 32-bit operands the other
// steps index into, and one arena for the bytes of strings, byte runs and
// point lists. A script of a million calls costs a few arrays, not a million
// small allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cptdrv/frame/entry_table.h"

namespace cpt::script {

// How the host passes an argument of an EntryTable kind letter ('w' is a
// plain word of `slot N`).
enum class ArgumentForm : uint8_t {
    Word,  // a 16-bit word, pushed as is
    Out,   // a far pointer to out_bytes of zero-filled host memory
    Data,  // a far pointer to data, placed in host memory
};

constexpr ArgumentForm argument_form(char kind) {
    switch (kind) {
    case 'o':
    case 'b':
    case 'r': return ArgumentForm::Out;
    case 'c':
    case 'p':
    case 'x':
    case 'l': return ArgumentForm::Data;
    default: return ArgumentForm::Word;
    }
}

// Bytes of zero-filled host memory behind an out-pointer kind (o, b, r).
constexpr uint16_t out_pointer_bytes(char kind) { return kind == 'o' ? 2 : kind == 'b' ? 1 : kind == 'r' ? 6 : 0; }

// The most arguments a call can have: every argument takes at least one word.
inline constexpr size_t kMaxArguments = [] {
    size_t most = 0;
    for (const frame::EntryInfo& e : frame::kEntryTable) most = e.arg_bytes / 2 > most ? e.arg_bytes / 2 : most;
    return most;
}();

// One argument of a call, as the host passes it.
struct Argument {
    ArgumentForm form = ArgumentForm::Word;
    char kind = 'u';                // the EntryTable kind letter; 'w' for a word of `slot N`
    uint16_t word = 0;              // ArgumentForm::Word
    uint16_t out_bytes = 0;         // ArgumentForm::Out
    std::span<const uint8_t> data;  // ArgumentForm::Data: terminated or length-prefixed already
};

enum class StepKind : uint8_t {
    Call,     // an entry by name, one argument per kind letter
    RawCall,  // `slot N`: plain words in push order
    Load,     // @load MARKER
    State,    // @state
    Console,  // @console
    Peek,     // @peek WHERE N
};

// The most operands a step holds in itself, when they are all words.
inline constexpr size_t kHeldWords = 4;

// One line that does something. Its operands are words held in the step
// itself when they fit (the common call: a few words), else a run of the
// script's operand array; Script::argument and friends read either.
struct Step {
    uint32_t line = 0;
    StepKind kind = StepKind::Call;
    uint8_t slot = 0;   // Call, RawCall: the slot; Peek: the PeekDirective::Base
    uint8_t count = 0;  // operands
    bool held = false;  // the operands are words[0, count)
    // held: the operands; else words[0] and words[1] are the low and high
    // halves of the index of the first operand in the script's operand array.
    uint16_t words[kHeldWords] = {};
};
static_assert(sizeof(Step) == 16, "a step of a common call is 16 bytes, its operands included");

struct PeekDirective {
    enum class Base : uint8_t { Absolute, Display, WorkBuffer, ZoomMap };
    Base base = Base::Absolute;
    uint16_t segment = 0;  // Base::Absolute only
    uint16_t offset = 0;
    uint32_t count = 0;  // 1..65536
};

class Script {
public:
    std::string name;  // as used in messages

    const std::vector<Step>& steps() const { return steps_; }

    // Call and RawCall steps: argument i, 0 <= i < step.count.
    Argument argument(const Step& step, size_t i) const;
    // A Load step's marker; a Peek step's address and count.
    uint16_t marker(const Step& step) const { return uint16_t(operand(step, 0)); }
    PeekDirective peek(const Step& step) const;

private:
    friend Script parse_script(std::string_view text, std::string_view name);
    friend class Parser;

    uint32_t operand(const Step& step, size_t i) const {
        return step.held ? step.words[i] : operands_[(uint32_t(step.words[1]) << 16 | step.words[0]) + i];
    }

    // A run of bytes in the arena.
    struct Blob {
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    // Operands of the steps that do not hold theirs: a word for Word
    // arguments, 0 for Out, an index into blobs_ for Data; a Peek segment,
    // offset and count.
    std::vector<Step> steps_;
    std::vector<uint32_t> operands_;
    std::vector<Blob> blobs_;
    std::vector<uint8_t> arena_;
};

// An error tied to a script line; what() is "FILE:LINE: message". One that
// gathers the errors of several lines keeps the first's line and message, and
// its what() holds one such line for each.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string_view file, int line, const std::string& message);
    // The errors in line order; `more` the ones past them that were not kept.
    ScriptError(const std::vector<ScriptError>& errors, size_t more);
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// The most errors one parse reports; the rest are counted.
inline constexpr size_t kMaxReportedErrors = 20;

// Throws ScriptError naming every bad line, up to kMaxReportedErrors of them.
Script parse_script(std::string_view text, std::string_view name);

// The keys a result line gives the words behind an out-pointer argument
// (the out_index-th out-pointer of the entry, of argument kind `kind`).
struct OutKeys {
    std::string_view keys[3];
    size_t count = 0;
};
OutKeys out_keys(std::string_view entry, char kind, size_t out_index);

}  // namespace cpt::script
