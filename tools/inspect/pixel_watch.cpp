#include "pixel_watch.h"

#include <optional>
#include <regex>

#include "command_line.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::inspect {

Pixel parse_pixel(const std::string& option, const std::string& text) {
    static const std::regex form(R"(\s*(\d{1,5})\s*,\s*(\d{1,5})\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) throw tools::UsageError(option + " wants X,Y, got '" + text + "'");
    const unsigned long x = std::stoul(m[1]), y = std::stoul(m[2]);
    if (x > raster::kMaxX || y > raster::kMaxY)
        throw tools::UsageError(option + " " + text + ": the display is x 0.." + std::to_string(raster::kMaxX) +
                                ", y 0.." + std::to_string(raster::kMaxY));
    return {uint16_t(x), uint16_t(y)};
}

bool pixel_lit(std::span<const uint8_t> display, Pixel p) {
    const raster::ScreenAddress a = raster::screen_address(p.x, p.y);
    return display[a.offset] & raster::kBitMask[a.bit];
}

void PixelWatch::before(std::span<const uint8_t> display, raster::RasterMode mode) {
    mode_ = mode;
    for (Watched& w : pixels_) w.value = pixel_lit(display, w.at);
}

void PixelWatch::after(std::span<const uint8_t> display, const std::function<CallLabel()>& label) {
    if (full_) return;
    std::optional<CallLabel> known;
    for (Watched& w : pixels_) {
        const bool now = pixel_lit(display, w.at);
        if (now == w.value) continue;
        if (!known) known = label();
        const size_t cost = sizeof(PixelEvent) + known->where.size() + known->call.size();
        if (event_bytes_ + cost > max_event_bytes_) {
            full_ = known->where;
            return;
        }
        event_bytes_ += cost;
        w.events.push_back({*known, w.value, now, mode_});
        w.value = now;
    }
}

std::string PixelWatch::full_message() const {
    return "more changes than --why keeps (" + std::to_string(max_event_bytes_ >> 20) +
           " MiB of them): the lists end before " + full_.value_or("");
}

void PixelWatch::report(std::ostream& out, std::span<const uint8_t> display) const {
    for (const Watched& w : pixels_) {
        const std::string head = "why " + std::to_string(w.at.x) + "," + std::to_string(w.at.y) + ": ";
        for (const PixelEvent& e : w.events)
            out << head << e.label.where << ": " << e.label.call << ": " << int(e.before) << " -> " << int(e.after)
                << " (" << (e.mode == raster::RasterMode::Xor ? "XOR" : "OR") << ")\n";
        if (full_) out << head << full_message() << '\n';
        out << head << (w.events.empty() ? "no call changed it; " : "") << "final " << int(pixel_lit(display, w.at))
            << '\n';
    }
}

}  // namespace cpt::inspect
