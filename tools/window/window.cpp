#include "window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "cptdrv/raster/display_memory.h"
#include "tool_main.h"
#include "x11_errors.h"

namespace cpt::window {

namespace {

constexpr int kWidth = raster::kMaxX + 1, kHeight = raster::kRows;
constexpr uint32_t kLit = 0xFFFFFFFF, kDark = 0xFF000000;

[[noreturn]] void fail(const std::string& what) { throw tools::InputError("--window", what + ": " + SDL_GetError()); }

// The characters of the main block's keys, unshifted and shifted, by their
// place on a PC keyboard (SDL's scan codes are places, not characters).
struct CharacterKey {
    SDL_Scancode place;
    char plain, shifted;
};
constexpr CharacterKey kCharacterKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, '\\', '|'},  {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_KP_DIVIDE, '/', '/'},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*'}, {SDL_SCANCODE_KP_MINUS, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, '+', '+'},
};

struct NamedKey {
    SDL_Scancode place;
    const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PgUp"},
    {SDL_SCANCODE_PAGEDOWN, "PgDn"},
    {SDL_SCANCODE_INSERT, "Ins"},
    {SDL_SCANCODE_DELETE, "Del"},
    {SDL_SCANCODE_PAUSE, "Break"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
};

// The keypad's keys with Num Lock off are the cursor keys, with it on digits.
struct KeypadKey {
    SDL_Scancode place;
    char digit;
    const char* name;
};
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, '0', "Ins"},   {SDL_SCANCODE_KP_1, '1', "End"},      {SDL_SCANCODE_KP_2, '2', "Down"},
    {SDL_SCANCODE_KP_3, '3', "PgDn"},  {SDL_SCANCODE_KP_4, '4', "Left"},     {SDL_SCANCODE_KP_5, '5', nullptr},
    {SDL_SCANCODE_KP_6, '6', "Right"}, {SDL_SCANCODE_KP_7, '7', "Home"},     {SDL_SCANCODE_KP_8, '8', "Up"},
    {SDL_SCANCODE_KP_9, '9', "PgUp"},  {SDL_SCANCODE_KP_PERIOD, '.', "Del"},
};

// The name of a pressed key as an input file gives it, or nothing for a key
// the PC's BIOS has no code for (and the modifiers alone).
std::optional<std::string> key_name(const SDL_Keysym& k) {
    const bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
    std::string prefix = std::string(ctrl ? "Ctrl+" : "") + (alt ? "Alt+" : "");
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) {
        const char base = char('a' + (k.scancode - SDL_SCANCODE_A));
        const bool upper = shift != bool(k.mod & KMOD_CAPS);
        if (ctrl || alt) return prefix + base;  // Ctrl and Alt give one code for both cases
        return std::string(1, upper ? char(base - 'a' + 'A') : base);
    }
    for (const CharacterKey& c : kCharacterKeys)
        if (c.place == k.scancode) return prefix + (shift && !ctrl && !alt ? c.shifted : c.plain);
    const bool num_lock = k.mod & KMOD_NUM;
    for (const KeypadKey& c : kKeypadKeys)
        if (c.place == k.scancode) {
            if (num_lock && !shift) return prefix + c.digit;
            if (!c.name) return std::nullopt;
            return (shift && !num_lock ? "Shift+" : "") + prefix + c.name;
        }
    for (const NamedKey& c : kNamedKeys)
        if (c.place == k.scancode) return (shift ? "Shift+" : "") + prefix + c.name;
    return std::nullopt;
}

uint8_t held_modifiers(const SDL_Keysym& k) {
    return uint8_t((k.mod & KMOD_CTRL ? 1 : 0) | (k.mod & KMOD_ALT ? 2 : 0));
}

int button_index(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

}  // namespace

bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;  // the display's pixels, blitted onto the window at its scale
    // The largest whole scale the window's size holds, and where the display
    // lands at it: centred, the rest of the window in the unlit colour. A
    // pointer is mapped back through the same place, so it stays on the pixel
    // it is seen over whatever size the window is given.
    int scale = 1;
    SDL_Rect place{0, 0, kWidth, kHeight};
    uint32_t unlit = kDark;
    uint64_t frames = 0;
    ::Window x_window = 0;  // the X window, watched for another client destroying it
    bool gone = false;      // destroyed, or the X server's connection lost: nothing more is drawn

    std::array<std::array<uint32_t, 8>, 256> eight_pixels{};  // a display byte's pixels, bit 7 first

    ~Sdl() {
        if (frame) SDL_FreeSurface(frame);
        // Over a lost connection SDL would ask the server to close what is gone.
        if (x11_connection_lost()) return;
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void fit() {
        int w = kWidth, h = kHeight;
        SDL_GetWindowSize(window, &w, &h);
        scale = std::max(1, std::min(w / kWidth, h / kHeight));
        // A window smaller than the display shows its top left corner.
        place = {std::max(0, (w - kWidth * scale) / 2), std::max(0, (h - kHeight * scale) / 2), kWidth * scale,
                 kHeight * scale};
    }
    // The window's own surface, drawn without a renderer: no graphics stack is started for it.
    void present() {
        if (gone || x11_connection_lost()) return;
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target) fail("cannot draw in the window");
        if (target->w > place.w || target->h > place.h) SDL_FillRect(target, nullptr, unlit);
        SDL_Rect to = place;  // the blit clips it
        if (SDL_BlitScaled(frame, nullptr, target, &to) != 0 || SDL_UpdateWindowSurface(window) != 0)
            fail("cannot draw in the window");
    }
    // The display pixel under a point of the window, the nearest one off it.
    int display_x(int x) const { return std::clamp((x - place.x) / scale, 0, kWidth - 1); }
    int display_y(int y) const { return std::clamp((y - place.y) / scale, 0, kHeight - 1); }
};

Window::Window(const WindowOptions& o) {
    if (!display_available())
        throw tools::InputError("--window",
                                "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the X server's shared memory, not a graphics stack
    tolerate_x11_errors();                                // before SDL's start, which sends requests of its own
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot start the video");
    sdl_ = std::make_unique<Sdl>();
    for (int b = 0; b < 256; ++b)
        for (int bit = 0; bit < 8; ++bit)
            sdl_->eight_pixels[size_t(b)][size_t(bit)] = (((b << bit) & 0x80) != 0) != o.paper ? kLit : kDark;
    int scale = o.scale;
    if (scale == 0) {
        SDL_Rect usable{0, 0, kWidth, kHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
    }
    sdl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                    kHeight * scale, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!sdl_->window) fail("cannot open a window");
    SDL_SetWindowMinimumSize(sdl_->window, kWidth, kHeight);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(sdl_->window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        sdl_->x_window = wm.info.x11.window;
        watch_x11_connection(wm.info.x11.display);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for the window's DestroyNotify
    }
    sdl_->unlit = o.paper ? kLit : kDark;
    sdl_->fit();
    sdl_->frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sdl_->frame) fail("cannot make the window's picture");
    SDL_FillRect(sdl_->frame, nullptr, sdl_->unlit);
    SDL_ShowCursor(SDL_DISABLE);  // over the window: the program draws its own
}

Window::~Window() = default;

int Window::scale() const { return sdl_->scale; }
uint64_t Window::frames() const { return sdl_->frames; }

void Window::show(std::span<const uint8_t> picture) {
    auto* pixels = static_cast<uint8_t*>(sdl_->frame->pixels);
    for (int y = 0; y < kHeight; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(sdl_->frame->pitch));
        for (size_t i = 0; i < raster::kRowBytes; ++i, out += 8)
            std::copy_n(sdl_->eight_pixels[picture[size_t(y) * raster::kRowBytes + i]].begin(), 8, out);
    }
    sdl_->present();
    ++sdl_->frames;
}

std::vector<WindowEvent> Window::events(int timeout_ms) {
    std::vector<WindowEvent> out;
    // A window that is gone ends the run, once.
    if (!sdl_->gone && x11_connection_lost()) {
        sdl_->gone = true;
        out.push_back({WindowEvent::Kind::End, {}, 0, 0, 0});
    }
    if (sdl_->gone) return out;
    SDL_Event e;
    bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) != 0 : SDL_PollEvent(&e) != 0;
    for (; got; got = SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT: out.push_back({WindowEvent::Kind::End, {}, 0, 0, 0}); break;
        case SDL_SYSWMEVENT: {
            const SDL_SysWMmsg* m = e.syswm.msg;
            if (m && m->subsystem == SDL_SYSWM_X11 && m->msg.x11.event.type == DestroyNotify &&
                m->msg.x11.event.xdestroywindow.window == sdl_->x_window && !sdl_->gone) {
                std::fprintf(stderr, "cptdos: --window: another program destroyed the window\n");
                sdl_->gone = true;
                out.push_back({WindowEvent::Kind::End, {}, 0, 0, 0});
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sdl_->fit();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                sdl_->present();  // what it showed, again
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            if (held_modifiers(k) == 1 && k.scancode == SDL_SCANCODE_F12) {
                out.push_back({WindowEvent::Kind::End, {}, 0, 0, 0});
            } else if (held_modifiers(k) == 1 && k.scancode == SDL_SCANCODE_F11) {
                if (!e.key.repeat) out.push_back({WindowEvent::Kind::Screenshot, {}, 0, 0, 0});
            } else if (std::optional<std::string> name = key_name(k)) {
                out.push_back({WindowEvent::Kind::Key, *name, 0, 0, 0});
            }
            break;
        }
        case SDL_MOUSEMOTION:
            out.push_back({WindowEvent::Kind::Move, {}, sdl_->display_x(e.motion.x), sdl_->display_y(e.motion.y), 0});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = button_index(e.button.button);
            if (b < 0) break;
            // Where it went down or up, should no motion have come before.
            out.push_back({WindowEvent::Kind::Move, {}, sdl_->display_x(e.button.x), sdl_->display_y(e.button.y), 0});
            out.push_back(
                {e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::Press : WindowEvent::Kind::Release, {}, 0, 0, b});
            break;
        }
        default: break;
        }
    }
    return out;
}

}  // namespace cpt::window
