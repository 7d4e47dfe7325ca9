#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <sstream>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/script/nearest_names.h"

namespace cpt::tools {

namespace {

constexpr size_t kHelpColumn = 26;

std::string quoted(const std::string& option) { return "'" + option + "'"; }

void add_help_line(std::ostringstream& out, const std::string& left, const std::string& help) {
    out << "  " << left;
    if (left.size() + 2 >= kHelpColumn - 1) out << "\n" << std::string(kHelpColumn, ' ');
    else out << std::string(kHelpColumn - 2 - left.size(), ' ');
    // A help text of several lines keeps its column.
    for (char c : help) {
        out << c;
        if (c == '\n') out << std::string(kHelpColumn, ' ');
    }
    out << "\n";
}

}  // namespace

CommandLine::CommandLine(std::string name, std::string synopsis, std::string about)
    : name_(std::move(name)), synopsis_(std::move(synopsis)), about_(std::move(about)) {}

CommandLine& CommandLine::flag(const std::string& name, const std::string& help, bool& seen) {
    options_.push_back({name, "", help, {}, &seen});
    return *this;
}

CommandLine& CommandLine::value(const std::string& name, const std::string& metavar, const std::string& help,
                                std::string& target) {
    return value(name, metavar, help, [this, name, &target](const std::string& v) {
        if (std::count(given_.begin(), given_.end(), name) > 1)
            throw UsageError("option " + quoted(name) + " given twice");
        target = v;
    });
}

CommandLine& CommandLine::value(const std::string& name, const std::string& metavar, const std::string& help,
                                std::function<void(const std::string&)> take) {
    options_.push_back({name, metavar, help, std::move(take), nullptr});
    return *this;
}

CommandLine& CommandLine::needs(const std::string& option, const std::string& partner) {
    needs_.emplace_back(option, partner);
    return *this;
}

CommandLine& CommandLine::options_before_operands() {
    options_before_operands_ = true;
    return *this;
}

CommandLine& CommandLine::example(const std::string& command, const std::string& what) {
    examples_.emplace_back(command, what);
    return *this;
}

CommandLine& CommandLine::epilogue(const std::string& text) {
    epilogue_ = text;
    return *this;
}

std::string CommandLine::nearest_option(const std::string& name) const {
    std::vector<std::string_view> names{"--help", "--version"};
    for (const Option& o : options_) names.push_back(o.name);
    // "-png" is compared as "--png".
    const size_t start = name.find_first_not_of('-');
    if (start == std::string::npos) return "";
    return script::did_you_mean("--" + name.substr(start), names);
}

const CommandLine::Option* CommandLine::find(const std::string& name) const {
    for (const Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

bool CommandLine::given(const std::string& name) const {
    return std::find(given_.begin(), given_.end(), name) != given_.end();
}

std::optional<std::string> CommandLine::value_in(int argc, const char* const* argv, const std::string& name) const {
    std::optional<std::string> found;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        if (arg == "-" || !arg.starts_with("-")) {
            if (options_before_operands_) break;
            continue;
        }
        const size_t eq = arg.find('=');
        const Option* option = find(arg.substr(0, eq));
        if (!option || !option->take) continue;
        std::string value;
        if (eq != std::string::npos) value = arg.substr(eq + 1);
        else if (i + 1 < argc) value = argv[++i];
        if (option->name == name) found = value;
    }
    return found;
}

bool CommandLine::parse(int argc, const char* const* argv, std::vector<std::string>& operands) {
    operands.clear();
    given_.clear();
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg == "-" || !arg.starts_with("-")) {
            operands.push_back(arg);
            if (options_before_operands_) options_done = true;
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            std::cout << help_text();
            return false;
        }
        if (arg == "--version") {
            std::cout << version_text();
            return false;
        }
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const Option* option = name.starts_with("--") ? find(name) : nullptr;
        if (!option) throw UsageError("unknown option " + quoted(name) + nearest_option(name));
        given_.push_back(name);
        if (!option->take) {
            if (eq != std::string::npos) throw UsageError("option " + quoted(name) + " takes no value");
            *option->seen = true;
            continue;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else {
            if (i + 1 >= argc) throw UsageError("option " + quoted(name) + " needs a value (" + option->metavar + ")");
            value = argv[++i];
        }
        if (value.empty())
            throw UsageError("option " + quoted(name) + " needs a value (" + option->metavar + "), got an empty one");
        option->take(value);
    }
    // An option named with several partners needs any one of them.
    for (const auto& [option, partner] : needs_) {
        if (!given(option)) continue;
        std::string partners;
        bool met = false;
        for (const auto& [o, p] : needs_) {
            if (o != option) continue;
            met = met || given(p);
            partners += (partners.empty() ? "" : " or ") + quoted(p);
        }
        if (!met) throw UsageError("option " + quoted(option) + " does nothing without " + partners);
    }
    return true;
}

std::string CommandLine::help_text() const {
    std::ostringstream out;
    out << "usage: " << name_ << " " << synopsis_ << "\n" << about_;
    if (!about_.empty() && about_.back() != '\n') out << "\n";
    out << "\noptions:\n";
    for (const Option& o : options_) add_help_line(out, o.metavar.empty() ? o.name : o.name + " " + o.metavar, o.help);
    add_help_line(out, "-h, --help", "show this text");
    add_help_line(out, "--version", "show the tool's and the driver's version");
    if (!epilogue_.empty()) out << "\n" << epilogue_;
    std::string text = out.str();
    if (text.back() != '\n') text += '\n';
    if (!examples_.empty()) {
        text += "\nexamples:\n";
        for (const auto& [command, what] : examples_) text += "  " + command + "\n      " + what + "\n";
    }
    return text;
}

std::string CommandLine::version_text() const {
    return name_ + " (cptdrv) " + CPT_PROJECT_VERSION + "\n" + std::string(frame::kBanner) + "\n" + kCopyrightText;
}

uint64_t parse_count(const std::string& option, const std::string& text, uint64_t lo, uint64_t hi) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(first, last, n, hex ? 16 : 10);
    if (first == last || ec != std::errc() || end != last || n < lo || n > hi) {
        const std::string range = hi == std::numeric_limits<uint64_t>::max()
                                      ? "of at least " + std::to_string(lo)
                                      : "from " + std::to_string(lo) + " to " + std::to_string(hi);
        throw UsageError("option " + quoted(option) + " wants a number " + range + ", got " + quoted(text));
    }
    return n;
}

}  // namespace cpt::tools
