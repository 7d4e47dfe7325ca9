#include "script_steps.h"

#include <algorithm>
#include <cstring>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/script/line_ends.h"

namespace cpt::inspect {

namespace {

// The line without a trailing # comment (a # inside quotes is text) and the
// white space around it.
std::string without_comment(std::string_view line) {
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
    return std::string(line.substr(first, last - first + 1));
}

}  // namespace

// Counted first, so that the index is allocated once; memchr finds the ends.
void ScriptSource::index() const {
    own_ = script::lone_cr_as_lf(text_);
    if (own_) text_ = *own_;
    starts_.reserve(size_t(std::count(text_.begin(), text_.end(), '\n')) + 1);
    starts_.push_back(0);
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    for (const char* p = begin; p < end;) {
        p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (p == nullptr) break;
        starts_.push_back(uint32_t(++p - begin));
    }
}

CallLabel ScriptSource::label(int line) const {
    if (starts_.empty()) index();
    const size_t i = size_t(line - 1);
    if (i >= starts_.size()) return {"line " + std::to_string(line), {}};
    const size_t end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : text_.size();
    return {"line " + std::to_string(line), without_comment(text_.substr(starts_[i], end - starts_[i]))};
}

ScriptSteps::ScriptSteps(const script::Script& script, std::string_view text, bool track_rows)
    : script_(script),
      source_(text),
      host_(pc_, frame::build_driver_image()),
      display_(pc_.memory().display()),
      runner_(host_, printed_, nullptr) {
    if (track_rows) tracker_.emplace(host_.driver());
}

std::string ScriptSteps::step() {
    if (!printed_.view().empty()) printed_.str({});
    const script::Step& s = script_.steps()[next_];
    const bool call = s.kind == script::StepKind::Call || s.kind == script::StepKind::RawCall;
    std::optional<ScreenBox> block;
    if (tracker_) {
        tracker_->arm();
        constexpr size_t kCorners = 4;
        if (s.kind == script::StepKind::Call && s.count == kCorners && is_block_entry(s.slot) && host_.loaded()) {
            auto word = [&](size_t i) { return int16_t(script_.argument(s, i).word); };
            block = block_entry_box(host_.driver(), s.slot, word(0), word(1), word(2), word(3));
        }
    }
    runner_.run_step(script_, s);
    ++next_;
    // Directives draw nothing; an entry draws only through the table, or a
    // known block, or anywhere at all.
    box_known_ = tracker_ && (block || !call || slot_draws_only_through_raster_table(s.slot));
    if (box_known_) changed_box_ = block ? *block : tracker_->box();
    return std::string(printed_.view());
}

}  // namespace cpt::inspect
