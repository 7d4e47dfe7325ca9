#include "script_steps.h"

#include "frame/driver_image.h"

namespace cpt::inspect {

namespace {

// The line without a trailing # comment (a # inside quotes is text) and the
// white space around it.
std::string without_comment(const std::string& line) {
    bool quoted = false;
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == '#') {
            end = i;
            break;
        }
    }
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
    if (first == std::string::npos || first >= end || last == std::string::npos) return {};
    return line.substr(first, last - first + 1);
}

}  // namespace

ScriptSource::ScriptSource(std::string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

CallLabel ScriptSource::label(int line) const {
    const size_t i = size_t(line - 1);
    return {"line " + std::to_string(line), i < lines_.size() ? without_comment(lines_[i]) : std::string()};
}

ScriptSteps::ScriptSteps(const cptdraw::Script& script, std::string_view text)
    : script_(script), source_(text), host_(pc_, frame::build_driver_image()), runner_(host_, printed_, nullptr) {}

std::string ScriptSteps::step() {
    printed_.str({});
    runner_.run_step(script_, script_.steps()[next_]);
    ++next_;
    return printed_.str();
}

}  // namespace cpt::inspect
