#include "cptdrv/dos/mouse.h"

#include <algorithm>
#include <utility>

namespace cpt::dos {

namespace {

constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kVersion = 0x0700;  // 7.00
constexpr uint16_t kPs2Type = 0x0400;  // CH = 4 (PS/2), CL = 0 (no IRQ to name)
constexpr uint16_t kMaxRatio = 0x7FFF;
constexpr uint16_t kMaxSensitivity = 100;

}  // namespace

void Mouse::reset() {
    min_x_ = 0, max_x_ = kMouseMaxX, min_y_ = 0, max_y_ = kMouseMaxY;
    x_ = uint16_t((kMouseMaxX + 1) / 2), y_ = uint16_t((kMouseMaxY + 1) / 2);
    show_count_ = -1;
    for (int i = 0; i < kMouseButtons; ++i) presses_[i] = releases_[i] = {};
    motion_x_ = motion_y_ = total_x_ = total_y_ = rest_x_ = rest_y_ = 0;
    ratio_x_ = 8, ratio_y_ = 16;
    sensitivity_x_ = sensitivity_y_ = double_speed_ = 50;
    handler_ = {};
    handler_mask_ = 0;
    pending_ = 0;
    page_ = 0;
}

void Mouse::set_position(int x, int y) {
    x_ = uint16_t(std::clamp(x, int(min_x_), int(max_x_)));
    y_ = uint16_t(std::clamp(y, int(min_y_), int(max_y_)));
}

void Mouse::move_to(int x, int y) {
    if (!enabled_) return;
    const int old_x = x_, old_y = y_;
    set_position(x, y);
    // Mickeys in eighths, so that slow moves add up rather than round away.
    auto mickeys = [](int pixels, uint16_t ratio, int64_t& rest) {
        const int64_t eighths = int64_t(pixels) * ratio + rest;
        const int64_t whole = eighths / 8;
        rest = eighths - whole * 8;
        return whole;
    };
    const int64_t dx = mickeys(x_ - old_x, ratio_x_, rest_x_), dy = mickeys(y_ - old_y, ratio_y_, rest_y_);
    motion_x_ += dx, motion_y_ += dy, total_x_ += dx, total_y_ += dy;
    if (x_ != old_x || y_ != old_y) pending_ |= kMouseMoved;
}

void Mouse::button_event(MouseButton b, bool down) {
    if (!enabled_) return;
    const int i = int(b);
    const uint16_t bit = uint16_t(1 << i);
    if (bool(buttons_ & bit) == down) return;  // already so: nothing happens
    buttons_ = uint16_t(down ? buttons_ | bit : buttons_ & ~bit);
    Counts& c = down ? presses_[i] : releases_[i];
    c = {uint16_t(c.count + 1), x_, y_};
    pending_ |= uint16_t((down ? kMousePressed : kMouseReleased) << (2 * i));
}

void Mouse::press(MouseButton b) { button_event(b, true); }
void Mouse::release(MouseButton b) { button_event(b, false); }

std::optional<MouseHandlerCall> Mouse::take_handler_call() {
    if (!handler_due()) return std::nullopt;
    MouseHandlerCall call{handler_,          uint16_t(pending_ & handler_mask_), buttons_, x_, y_, uint16_t(total_x_),
                          uint16_t(total_y_)};
    pending_ = 0;
    in_handler_ = true;
    return call;
}

bool Mouse::service(platform::Registers& r) {
    auto counts = [&](Counts* table) {
        const uint16_t i = r.bx;
        r.ax = buttons_;
        if (i >= kMouseButtons) {  // no such button: nothing counted
            r.bx = r.cx = r.dx = 0;
            return;
        }
        r.bx = std::exchange(table[i].count, uint16_t(0));
        r.cx = table[i].x;
        r.dx = table[i].y;
    };
    auto range = [&](uint16_t& lo, uint16_t& hi) {
        const int16_t a = int16_t(r.cx), b = int16_t(r.dx);
        lo = uint16_t(std::max<int16_t>(0, std::min(a, b)));
        hi = uint16_t(std::max<int16_t>(0, std::max(a, b)));
        set_position(x_, y_);
    };
    switch (r.ax) {
    case 0x00:
    case 0x21:
        reset();
        r.ax = kInstalled;
        r.bx = kMouseButtons;
        return true;
    case 0x01: show_count_ = std::min(show_count_ + 1, 0); return true;
    case 0x02: show_count_ = std::max(show_count_ - 1, -32768); return true;
    case 0x03:
        r.bx = buttons_;
        r.cx = x_;
        r.dx = y_;
        return true;
    case 0x04: set_position(int16_t(r.cx), int16_t(r.dx)); return true;
    case 0x05: counts(presses_); return true;
    case 0x06: counts(releases_); return true;
    case 0x07: range(min_x_, max_x_); return true;
    case 0x08: range(min_y_, max_y_); return true;
    case 0x09:  // graphics pointer shape, text pointer, conditional hide: no pointer is drawn
    case 0x0A:
    case 0x10:
    case 0x13: return true;
    case 0x0B:
        r.cx = uint16_t(std::exchange(motion_x_, int64_t(0)));
        r.dx = uint16_t(std::exchange(motion_y_, int64_t(0)));
        return true;
    case 0x0C:
        handler_ = {r.dx, r.es};
        handler_mask_ = r.cx;
        return true;
    case 0x0F:
        ratio_x_ = std::clamp<uint16_t>(r.cx, 1, kMaxRatio);
        ratio_y_ = std::clamp<uint16_t>(r.dx, 1, kMaxRatio);
        return true;
    case 0x14: {
        const platform::FarPtr old = handler_;
        const uint16_t old_mask = handler_mask_;
        handler_ = {r.dx, r.es};
        handler_mask_ = r.cx;
        r.cx = old_mask;
        r.dx = old.offset;
        r.es = old.segment;
        return true;
    }
    case 0x1A:
        sensitivity_x_ = std::min(r.bx, kMaxSensitivity);
        sensitivity_y_ = std::min(r.cx, kMaxSensitivity);
        double_speed_ = std::min(r.dx, kMaxSensitivity);
        return true;
    case 0x1B:
        r.bx = sensitivity_x_;
        r.cx = sensitivity_y_;
        r.dx = double_speed_;
        return true;
    case 0x24:
        r.bx = kVersion;
        r.cx = kPs2Type;
        return true;
    // No light pen, no interrupt rate to choose and no messages to translate:
    // these change nothing.
    case 0x0D:
    case 0x0E:
    case 0x1C:
    case 0x22: return true;
    case 0x1D: page_ = r.bx; return true;
    case 0x1E: r.bx = page_; return true;
    // Disabled, the driver no longer follows the mouse; its services still
    // answer. The caller fills in ES:BX, the vector it was reached through.
    case 0x1F:
        enabled_ = false;
        r.ax = 0x001F;
        return true;
    case 0x20:
        enabled_ = true;
        r.ax = 0x0020;
        return true;
    case 0x23: r.bx = 0; return true;  // English
    case 0x26:
        r.bx = enabled_ ? 0 : 1;
        r.cx = max_x_;
        r.dx = max_y_;
        return true;
    case 0x31:
        r.ax = min_x_;
        r.bx = min_y_;
        r.cx = max_x_;
        r.dx = max_y_;
        return true;
    default: return false;
    }
}

}  // namespace cpt::dos
