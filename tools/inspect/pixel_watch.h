// `--why X,Y`: every call that changed a pixel, with the pixel before and after
// and the raster mode the call ran in. Only the watched bytes are looked at,
// and only when asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cptdrv/raster/raster_ops.h"

namespace cpt::inspect {

struct Pixel {
    uint16_t x = 0, y = 0;
};

// "X,Y" on the display; throws tools::UsageError naming `option` otherwise.
Pixel parse_pixel(const std::string& option, const std::string& text);

// Where a call is (script line or call number) and what it is (entry and arguments).
struct CallLabel {
    std::string where, call;
};

struct PixelEvent {
    CallLabel label;
    bool before = false, after = false;
    raster::RasterMode mode = raster::RasterMode::Or;
};

// The calls kept are bounded: past kMaxEventBytes of them no more are kept,
// full() says so and report() ends the lists with a line that says where.
class PixelWatch {
public:
    static constexpr size_t kMaxEventBytes = size_t(64) << 20;

    explicit PixelWatch(size_t max_event_bytes = kMaxEventBytes) : max_event_bytes_(max_event_bytes) {}
    void add(Pixel p) { pixels_.push_back({p, false, {}}); }
    bool full() const { return full_.has_value(); }
    // Why the lists end early: "... the lists end before WHERE".
    std::string full_message() const;
    bool empty() const { return pixels_.empty(); }

    // Before a call: the watched pixels as they are, and the mode the call starts in.
    void before(std::span<const uint8_t> display, raster::RasterMode mode);
    // After it: an event for each watched pixel that changed; label is asked only then.
    void after(std::span<const uint8_t> display, const std::function<CallLabel()>& label);

    // One line per event, then each pixel's final value:
    // "why X,Y: WHERE: CALL: 0 -> 1 (OR)" ... "why X,Y: final 1".
    void report(std::ostream& out, std::span<const uint8_t> display) const;

    const std::vector<PixelEvent>& events(size_t pixel) const { return pixels_[pixel].events; }

private:
    struct Watched {
        Pixel at;
        bool value;
        std::vector<PixelEvent> events;
    };
    std::vector<Watched> pixels_;
    raster::RasterMode mode_ = raster::RasterMode::Or;
    size_t max_event_bytes_;
    size_t event_bytes_ = 0;
    std::optional<std::string> full_;  // where the first change not kept was made
};

bool pixel_lit(std::span<const uint8_t> display, Pixel p);

}  // namespace cpt::inspect
