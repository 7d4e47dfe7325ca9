// The command-line convention every tool follows: long options (--name VALUE
// or --name=VALUE), -h and --help, --version, -- to end the options, - as an
// operand. Each tool declares its options once; the parser, the --help text
// and the usage errors all come from that one declaration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cpt::tools {

// The lines --version ends with, after the tool's name and version and the banner.
inline constexpr const char* kCopyrightText =
    "Copyright (C) 2026-2027 the cptdrv developers.\n"
    "License MIT: see the LICENSE file that comes with cptdrv.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// A bad command line: the tool names it, points to --help and exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    // synopsis follows "usage: NAME "; about is the paragraph after that line.
    CommandLine(std::string name, std::string synopsis, std::string about);

    const std::string& name() const { return name_; }

    // --NAME, no value.
    CommandLine& flag(const std::string& name, const std::string& help, bool& seen);
    // --NAME VALUE; an empty value is refused.
    CommandLine& value(const std::string& name, const std::string& metavar, const std::string& help,
                       std::string& target);
    // --NAME VALUE handed to `take`, which throws UsageError to refuse it.
    CommandLine& value(const std::string& name, const std::string& metavar, const std::string& help,
                       std::function<void(const std::string&)> take);
    // `option` does nothing unless `partner` is given too: alone, it is an error.
    // Named with several partners, it needs any one of them.
    CommandLine& needs(const std::string& option, const std::string& partner);
    // Options are read only before the first operand; the operands after it
    // are passed on as they are (a program and its own arguments).
    CommandLine& options_before_operands();
    // A command line --help shows under "examples:", with what it does.
    CommandLine& example(const std::string& command, const std::string& what);
    // Text printed after the list of options by --help.
    CommandLine& epilogue(const std::string& text);

    // Reads argv into the declared targets and returns the operands. Returns
    // false when --help or --version was asked for: the text has been printed
    // on standard output and the tool ends with status 0. Throws UsageError.
    bool parse(int argc, const char* const* argv, std::vector<std::string>& operands);

    // The value given to option `name` in argv, read as parse() reads it but
    // without a word of complaint, before parse() runs: for an option that
    // decides how the tool reports the errors parse() may find.
    std::optional<std::string> value_in(int argc, const char* const* argv, const std::string& name) const;

    bool given(const std::string& name) const;
    std::string help_text() const;
    std::string version_text() const;

private:
    struct Option {
        std::string name, metavar, help;
        std::function<void(const std::string&)> take;  // empty for a flag
        bool* seen = nullptr;
    };
    const Option* find(const std::string& name) const;
    // "; did you mean '--png'?" for a mistyped option, or "".
    std::string nearest_option(const std::string& name) const;

    std::string name_, synopsis_, about_, epilogue_;
    std::vector<Option> options_;
    std::vector<std::pair<std::string, std::string>> examples_;
    std::vector<std::pair<std::string, std::string>> needs_;
    std::vector<std::string> given_;
    bool options_before_operands_ = false;
};

// An option's number: decimal, or hexadecimal after 0x, within lo..hi.
uint64_t parse_count(const std::string& option, const std::string& text, uint64_t lo, uint64_t hi);

}  // namespace cpt::tools
