#include "shown_screen.h"

#include <algorithm>

#include "text_picture.h"

namespace cpt::window {

bool ShownScreen::update(const platform::SimulatedPc& pc) {
    if (pc.adapter_graphics()) {
        const std::span<const uint8_t> display = pc.memory().display();
        if (mode_ == Mode::Graphics && std::equal(display.begin(), display.end(), picture_.begin())) return false;
        std::copy(display.begin(), display.end(), picture_.begin());
        mode_ = Mode::Graphics;
        return true;
    }
    const platform::VideoCursor cursor = pc.text_cursor();
    const platform::TextScreen& screen = pc.text_screen();
    const std::span<const uint8_t, platform::kTextBytes> cells = screen.bytes();
    if (mode_ == Mode::Text && std::equal(cells.begin(), cells.end(), cells_.begin()) && cursor.row == cursor_.row &&
        cursor.column == cursor_.column)
        return false;
    std::copy(cells.begin(), cells.end(), cells_.begin());
    cursor_ = cursor;
    draw_text_screen(screen, cursor, font_, picture_);
    mode_ = Mode::Text;
    return true;
}

}  // namespace cpt::window
