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

// The figures whose extent follows from their arguments, by the form of those.
enum class Figure : uint8_t {
    None,
    Box,          // x1 y1 x2 y2: lines, rectangles
    BusBox,       // the same, three strokes wide
    Segment,      // dx dy from the current position
    BusSegment,   // the same, three strokes wide
    Oval,         // cx cy a b
    OvalRel,      // dx dy a b
    Arc,          // cx cy ... radius width
    WideLine,     // x1 y1 x2 y2 width
    WideLineRel,  // dx dy width
};

constexpr Figure figure_of(std::string_view name) {
    if (name == "line" || name == "styled_line" || name == "clear_rect" || name == "fill_rect" || name == "invert_rect")
        return Figure::Box;
    if (name == "bus_line") return Figure::BusBox;
    if (name == "line_rel" || name == "styled_line_rel") return Figure::Segment;
    if (name == "bus_line_rel") return Figure::BusSegment;
    if (name == "oval") return Figure::Oval;
    if (name == "oval_rel") return Figure::OvalRel;
    if (name == "thick_arc") return Figure::Arc;
    if (name == "wide_line") return Figure::WideLine;
    if (name == "wide_line_rel") return Figure::WideLineRel;
    return Figure::None;
}

// Looked up by slot, so that a step that draws no such figure costs one load.
constexpr std::array<Figure, frame::kSlotCount> kFigures = [] {
    std::array<Figure, frame::kSlotCount> f{};
    for (size_t i = 0; i < f.size(); ++i) f[i] = figure_of(frame::kEntryTable[i].name);
    return f;
}();

// The logical extent of a figure from its arguments and the current position.
Extent figure_extent(Figure figure, std::span<const int16_t> a, int16_t cx, int16_t cy) {
    auto box = [](int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t grow) {
        return Extent{std::min(xa, xb) - grow, std::min(ya, yb) - grow, std::max(xa, xb) + grow,
                      std::max(ya, yb) + grow};
    };
    // A relative end wraps at 16 bits, as the driver's sum does.
    auto to = [](int16_t from, int16_t by) { return int16_t(uint16_t(from) + uint16_t(by)); };
    auto half_width = [](int16_t width) { return int32_t(uint16_t(width) | 1) / 2 + 1; };
    switch (figure) {
    case Figure::Box: return box(a[0], a[1], a[2], a[3], 0);
    case Figure::BusBox: return box(a[0], a[1], a[2], a[3], 2);
    case Figure::Segment: return box(cx, cy, to(cx, a[0]), to(cy, a[1]), 0);
    case Figure::BusSegment: return box(cx, cy, to(cx, a[0]), to(cy, a[1]), 2);
    case Figure::Oval: return box(a[0] - a[2], a[1] - a[3], a[0] + a[2], a[1] + a[3], 0);
    case Figure::OvalRel: {
        const int32_t x = to(cx, a[0]), y = to(cy, a[1]);
        return box(x - a[2], y - a[3], x + a[2], y + a[3], 0);
    }
    case Figure::Arc: {
        const int32_t r = int32_t(uint16_t(a[6])) + int32_t(uint16_t(a[7]) | 1);
        return box(a[0] - r, a[1] - r, a[0] + r, a[1] + r, 0);
    }
    case Figure::WideLine: return box(a[0], a[1], a[2], a[3], half_width(a[4]));
    case Figure::WideLineRel: return box(cx, cy, to(cx, a[0]), to(cy, a[1]), half_width(a[2]));
    case Figure::None: break;
    }
    return {};
}

}  // namespace

void FigureWarnings::note(Kind kind, uint32_t line) {
    Count& c = counts_[kind];
    if (c.calls++ == 0) c.first_line = line;
}

void FigureWarnings::before(const script::Script& script, const script::Step& step, host::Host& host) {
    if (step.kind != script::StepKind::Call) return;
    const Figure figure = kFigures[step.slot];
    if (figure == Figure::None) return;
    std::array<int16_t, script::kMaxArguments> words{};
    for (size_t i = 0; i < step.count && i < words.size(); ++i) {
        const script::Argument a = script.argument(step, i);
        if (a.form != script::ArgumentForm::Word) return;
        words[i] = int16_t(a.word);
    }
    const driver::DrawingState& s = host.driver().state;
    const Extent f = figure_extent(figure, std::span(words.data(), step.count), s.cur_x, s.cur_y);
    if (s.clip_xmin == 0 && s.clip_ymin == 0 && s.clip_xmax == 0 && s.clip_ymax == 0)
        return note(NoClipWindow, step.line);
    const Extent in{std::max<int32_t>(f.x0, s.clip_xmin), std::max<int32_t>(f.y0, s.clip_ymin),
                    std::min<int32_t>(f.x1, s.clip_xmax), std::min<int32_t>(f.y1, s.clip_ymax)};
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
