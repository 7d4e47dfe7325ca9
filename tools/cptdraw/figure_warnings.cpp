#include "figure_warnings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/geometry/map_point.h"

namespace cpt::cptdraw {

namespace {

struct Extent {
    int32_t x0, y0, x1, y1;  // inclusive, logical
};

// The logical extent of a figure from its arguments and the current position;
// nothing for an entry that draws no figure or one whose extent needs more.
std::optional<Extent> figure_extent(std::string_view name, std::span<const int16_t> a, int16_t cx, int16_t cy) {
    auto box = [](int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t grow) {
        return Extent{std::min(xa, xb) - grow, std::min(ya, yb) - grow, std::max(xa, xb) + grow,
                      std::max(ya, yb) + grow};
    };
    // A relative end wraps at 16 bits, as the driver's sum does.
    auto to = [](int16_t from, int16_t by) { return int16_t(uint16_t(from) + uint16_t(by)); };
    if (name == "line" || name == "styled_line" || name == "bus_line" || name == "clear_rect" || name == "fill_rect" ||
        name == "invert_rect")
        return box(a[0], a[1], a[2], a[3], name == "bus_line" ? 2 : 0);
    if (name == "line_rel" || name == "styled_line_rel" || name == "bus_line_rel")
        return box(cx, cy, to(cx, a[0]), to(cy, a[1]), name == "bus_line_rel" ? 2 : 0);
    if (name == "oval") return box(a[0] - a[2], a[1] - a[3], a[0] + a[2], a[1] + a[3], 0);
    if (name == "oval_rel") {
        const int32_t x = to(cx, a[0]), y = to(cy, a[1]);
        return box(x - a[2], y - a[3], x + a[2], y + a[3], 0);
    }
    if (name == "thick_arc") {
        const int32_t r = int32_t(uint16_t(a[6])) + int32_t(uint16_t(a[7]) | 1);
        return box(a[0] - r, a[1] - r, a[0] + r, a[1] + r, 0);
    }
    if (name == "wide_line") return box(a[0], a[1], a[2], a[3], int32_t(uint16_t(a[4]) | 1) / 2 + 1);
    if (name == "wide_line_rel") return box(cx, cy, to(cx, a[0]), to(cy, a[1]), int32_t(uint16_t(a[2]) | 1) / 2 + 1);
    return std::nullopt;
}

}  // namespace

void FigureWarnings::note(Kind kind, uint32_t line) {
    Count& c = counts_[kind];
    if (c.calls++ == 0) c.first_line = line;
}

void FigureWarnings::before(const script::Script& script, const script::Step& step, host::Host& host) {
    if (step.kind != script::StepKind::Call) return;
    const frame::EntryInfo& e = frame::kEntryTable[step.slot];
    std::array<int16_t, script::kMaxArguments> words{};
    for (size_t i = 0; i < step.count && i < words.size(); ++i) {
        const script::Argument a = script.argument(step, i);
        if (a.form != script::ArgumentForm::Word) return;
        words[i] = int16_t(a.word);
    }
    const driver::DrawingState& s = host.driver().state;
    const std::optional<Extent> f = figure_extent(e.name, std::span(words.data(), step.count), s.cur_x, s.cur_y);
    if (!f) return;
    if (s.clip_xmin == 0 && s.clip_ymin == 0 && s.clip_xmax == 0 && s.clip_ymax == 0)
        return note(NoClipWindow, step.line);
    const Extent in{std::max<int32_t>(f->x0, s.clip_xmin), std::max<int32_t>(f->y0, s.clip_ymin),
                    std::min<int32_t>(f->x1, s.clip_xmax), std::min<int32_t>(f->y1, s.clip_ymax)};
    if (in.x0 > in.x1 || in.y0 > in.y1) return note(OutsideClipWindow, step.line);
    // Within the window, but a corner of what is drawn lands off the display:
    // whether the figure was dropped shows in the display afterwards.
    const bool off = !geometry::map_point(host.driver(), int16_t(in.x0), int16_t(in.y0)) ||
                     !geometry::map_point(host.driver(), int16_t(in.x1), int16_t(in.y1));
    if (!off) return;
    const std::span<const uint8_t> display = host.pc().memory().display();
    display_before_.assign(display.begin(), display.end());
    pending_line_ = step.line;
}

void FigureWarnings::after(host::Host& host) {
    if (display_before_.empty()) return;
    const std::span<const uint8_t> display = host.pc().memory().display();
    if (std::equal(display.begin(), display.end(), display_before_.begin())) note(OffDisplay, pending_line_);
    display_before_.clear();
}

void FigureWarnings::report(std::ostream& out, std::string_view script_name) const {
    static constexpr const char* kWhat[kKinds] = {
        "drawn while the clip window is still (0,0)-(0,0); set_clip sets it",
        "wholly outside the clip window, so nothing was drawn",
        "dropped because it maps off the display (see set_origin and set_zoom)",
    };
    for (int k = 0; k < kKinds; ++k) {
        const Count& c = counts_[size_t(k)];
        if (!c.calls) continue;
        out << script_name << ":" << c.first_line << ": warning: " << c.calls
            << (c.calls == 1 ? " figure " : " figures ") << kWhat[k] << (c.calls == 1 ? "" : ", the first here")
            << "\n";
    }
}

}  // namespace cpt::cptdraw
