// Errors the X server reports about a request of the window's, such as an
// event sent to a window another client has just destroyed: Xlib's default
// handler ends the process for any of them, in the middle of SDL's work. And
// the connection itself going away (the server ended), after which Xlib's
// default is to exit on the spot, leaving the run's outputs unwritten.
#pragma once

#include <X11/Xlib.h>

namespace cpt::window {

// From now on an X error is noted on standard error and the session goes on.
void tolerate_x11_errors();

// From now on a lost connection to display is noted instead of ending the
// process; x11_connection_lost() then tells, and nothing more may be asked of it.
void watch_x11_connection(Display* display);
bool x11_connection_lost();

}  // namespace cpt::window
