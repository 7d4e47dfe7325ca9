#include "live_session.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "cptdrv/dos/key_codes.h"
#include "cptdrv/picture/image_writers.h"

namespace cpt::window {

namespace {

constexpr auto kFrame = std::chrono::microseconds(1'000'000 / kFramesPerSecond);

}  // namespace

LiveSession::LiveSession(dos::Machine& machine, Window& window, const ConsoleFont& font, LiveOptions options)
    : machine_(machine), window_(window), shown_(font), options_(std::move(options)) {
    if (shown_.update(machine_.pc())) window_.show(shown_.picture());
    next_frame_ = Clock::now() + kFrame;
}

uint64_t LiveSession::wall_ms() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
}

void LiveSession::pump(int timeout_ms) {
    const Clock::time_point now = Clock::now();
    if (now >= next_frame_) {
        if (shown_.update(machine_.pc())) window_.show(shown_.picture());
        next_frame_ = now + kFrame;
    }
    take(window_.events(timeout_ms));
}

bool LiveSession::between_slices() {
    if (Clock::now() >= next_frame_) pump(0);
    // Virtual time ahead of the wall clock waits for it (taking events meanwhile); behind it, jumps to it.
    dos::VirtualClock& clock = machine_.pc().virtual_clock();
    while (!ended_ && clock.now_ms() > wall_ms())
        pump(int(std::min<uint64_t>(clock.now_ms() - wall_ms(), 1000 / kFramesPerSecond)));
    clock.jump_to(clock.from_ms(wall_ms()));
    return !ended_;
}

bool LiveSession::wait(dos::Machine& machine, uint64_t until) {
    const uint64_t until_ms = machine.pc().virtual_clock().to_ms(until);
    const size_t fed_before = fed_.size();
    for (;;) {
        const uint64_t now = wall_ms();
        const int timeout = now >= until_ms ? 0 : int(std::min<uint64_t>(until_ms - now, 1000 / kFramesPerSecond));
        pump(timeout > 0 ? timeout : 0);
        if (ended_) return false;
        if (fed_.size() != fed_before || wall_ms() >= until_ms) return true;
    }
}

void LiveSession::finish() {
    if (shown_.update(machine_.pc())) window_.show(shown_.picture());
}

void LiveSession::feed(const dos::InputEvent& event) { fed_.push_back(machine_.feed(event)); }

void LiveSession::take(const std::vector<WindowEvent>& events) {
    // Of a run of moves only the last is fed, so that a sweep of the pointer costs one event.
    std::optional<std::pair<int, int>> moved;
    auto feed_move = [&] {
        if (moved && moved != pointer_) {
            dos::InputEvent e;
            e.kind = dos::InputEvent::Kind::Move;
            e.x = moved->first, e.y = moved->second;
            feed(e);
            pointer_ = moved;
        }
        moved.reset();
    };
    for (const WindowEvent& w : events) {
        if (w.kind == WindowEvent::Kind::Move) {
            moved = std::pair{w.x, w.y};
            continue;
        }
        feed_move();
        dos::InputEvent e;
        switch (w.kind) {
        case WindowEvent::Kind::End: ended_ = true; break;
        case WindowEvent::Kind::Screenshot: screenshot(); break;
        case WindowEvent::Kind::Key:
            if (const std::optional<dos::KeyStroke> key = dos::key_by_name(w.key)) {
                e.kind = dos::InputEvent::Kind::Key;
                e.key = *key;
                feed(e);
            }
            break;
        case WindowEvent::Kind::Press:
        case WindowEvent::Kind::Release:
            e.kind = w.kind == WindowEvent::Kind::Press ? dos::InputEvent::Kind::Press : dos::InputEvent::Kind::Release;
            e.button = w.button == 0   ? dos::MouseButton::Left
                       : w.button == 1 ? dos::MouseButton::Right
                                       : dos::MouseButton::Middle;
            feed(e);
            break;
        case WindowEvent::Kind::Move: break;
        }
    }
    feed_move();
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
    if (out) picture::write_png(out, shown_.picture(), options_.paper);
    out.close();
    // A screenshot that cannot be written is no reason to end the session.
    if (!out) std::cerr << "cptdos: " << file.string() << ": cannot write the screenshot\n";
}

}  // namespace cpt::window
