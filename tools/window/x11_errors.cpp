#include "x11_errors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace cpt::window {

namespace {

int note_error(Display* display, XErrorEvent* e) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "cptdos: the X server refused a request of the window's (%s, request %d); going on\n", text,
                 e->request_code);
    return 0;
}

}  // namespace

void tolerate_x11_errors() { XSetErrorHandler(note_error); }

}  // namespace cpt::window
