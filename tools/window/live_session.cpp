#include "live_session.h"

#include <cstdio>
#include <fstream>

#include "cptdrv/picture/image_writers.h"

namespace cpt::window {

LiveSession::LiveSession(dos::Machine& machine, Window& window, const ConsoleFont& font, LiveOptions options)
    : machine_(machine), window_(window), shown_(font), options_(std::move(options)) {
    if (shown_.update(machine_.pc())) window_.show(shown_.picture());
}

bool LiveSession::between_slices() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_frame_) {
        if (shown_.update(machine_.pc())) window_.show(shown_.picture());
        next_frame_ = now + std::chrono::microseconds(1'000'000 / kFramesPerSecond);
        take(window_.events(0));
    }
    return !ended_;
}

void LiveSession::finish() {
    if (shown_.update(machine_.pc())) window_.show(shown_.picture());
}

void LiveSession::take(const std::vector<WindowEvent>& events) {
    for (const WindowEvent& e : events) {
        switch (e.kind) {
        case WindowEvent::Kind::End: ended_ = true; break;
        case WindowEvent::Kind::Screenshot: screenshot(); break;
        default: break;
        }
    }
}

void LiveSession::screenshot() {
    shown_.update(machine_.pc());
    // The next number no file has yet, so that a later session adds to the folder.
    std::filesystem::path file;
    do {
        char name[32];
        std::snprintf(name, sizeof name, "-%03u.png", next_number_++);
        file = options_.screenshot_dir / (options_.screenshot_stem + name);
    } while (std::filesystem::exists(file));
    std::ofstream out(file, std::ios::binary);
    picture::write_png(out, shown_.picture(), options_.paper);
    out.close();
    if (!out) throw std::runtime_error(file.string() + ": cannot write the screenshot");
    ++screenshots_;
}

}  // namespace cpt::window
