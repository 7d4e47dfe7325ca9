// The mouse driver behind int 33h: position and buttons as the input events
// set them, in its own coordinates (by default the display's pixels, 0-719
// across and 0-727 down), press and release counts, motion in mickeys, and
// the user's event handler. No pointer is drawn: a program on this display
// draws its own through the driver's cursor entries; show and hide keep only
// their counter.
//
// The handler is called as a mouse driver's interrupt calls it: the Machine
// takes a HandlerCall once the interrupt flag lets it and far-calls the
// handler with the mask and state in AX, BX, CX, DX, SI and DI.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/registers.h"

namespace cpt::dos {

enum class MouseButton : uint8_t { Left, Right, Middle };
inline constexpr int kMouseButtons = 3;
inline constexpr uint16_t kMouseMaxX = 719, kMouseMaxY = 727;

// Conditions of the user handler's mask (AX when called).
inline constexpr uint16_t kMouseMoved = 0x01;
inline constexpr uint16_t kMousePressed = 0x02;  // left; right is << 2, middle << 4
inline constexpr uint16_t kMouseReleased = 0x04;

struct MouseHandlerCall {
    platform::FarPtr handler;
    uint16_t mask = 0, buttons = 0, x = 0, y = 0;
    uint16_t mickeys_x = 0, mickeys_y = 0;
};

class Mouse {
public:
    Mouse() { reset(); }

    // What 00h and 21h do: pointer hidden in the middle of the full range, counts
    // cleared, ratios and sensitivity at their defaults, no handler.
    void reset();

    // Input events. A move is clamped into the range.
    void move_to(int x, int y);
    void press(MouseButton b);
    void release(MouseButton b);

    bool service(platform::Registers& regs);

    // The call the handler is owed, if its mask asks for what happened since
    // the last one; it is begun, and none follows until handler_returned().
    std::optional<MouseHandlerCall> take_handler_call();
    void handler_returned() { in_handler_ = false; }
    bool handler_due() const { return !in_handler_ && handler_mask_ && (pending_ & handler_mask_); }

    uint16_t x() const { return x_; }
    uint16_t y() const { return y_; }
    uint16_t buttons() const { return buttons_; }

private:
    struct Counts {
        uint16_t count = 0, x = 0, y = 0;
    };
    void set_position(int x, int y);
    void button_event(MouseButton b, bool down);

    uint16_t x_ = 0, y_ = 0, buttons_ = 0;
    uint16_t min_x_ = 0, max_x_ = kMouseMaxX, min_y_ = 0, max_y_ = kMouseMaxY;
    int show_count_ = -1;
    Counts presses_[kMouseButtons], releases_[kMouseButtons];
    // Motion: mickeys since 0Bh last asked, the running totals, and the
    // eighths of a mickey left over from each move.
    // (Wide, so that no ratio and no number of moves overflows them; the driver reports their low words.)
    int64_t motion_x_ = 0, motion_y_ = 0, total_x_ = 0, total_y_ = 0, rest_x_ = 0, rest_y_ = 0;
    uint16_t ratio_x_ = 8, ratio_y_ = 16;  // mickeys per 8 pixels
    uint16_t sensitivity_x_ = 50, sensitivity_y_ = 50, double_speed_ = 50;
    platform::FarPtr handler_;
    uint16_t handler_mask_ = 0;
    uint16_t pending_ = 0;
    bool in_handler_ = false;
    uint16_t page_ = 0;    // the display page the pointer is on (1Dh)
    bool enabled_ = true;  // 1Fh and 20h: whether moves and buttons reach the driver
};

}  // namespace cpt::dos
