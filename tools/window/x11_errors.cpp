#include "x11_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace cpt::window {

namespace {

std::atomic<bool> connection_lost{false};

// Called by Xlib once it has found the connection gone; returning, instead of
// exiting, leaves the display unusable and lets the session end the run.
void note_lost_connection(Display*, void*) {
    if (!connection_lost.exchange(true))
        std::fprintf(stderr, "cptdos: --window: the connection to the X server was lost\n");
}

int quiet_io_error(Display*) { return 0; }  // the exit handler above says it

int note_error(Display* display, XErrorEvent* e) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "cptdos: the X server refused a request of the window's (%s, request %d); going on\n", text,
                 e->request_code);
    return 0;
}

}  // namespace

void tolerate_x11_errors() { XSetErrorHandler(note_error); }

void watch_x11_connection(Display* display) {
    XSetIOErrorHandler(quiet_io_error);
    XSetIOErrorExitHandler(display, note_lost_connection, nullptr);
}

bool x11_connection_lost() { return connection_lost.load(); }

}  // namespace cpt::window
