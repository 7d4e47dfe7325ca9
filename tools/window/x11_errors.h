// Errors the X server reports about a request of the window's, such as an
// event sent to a window another client has just destroyed: Xlib's default
// handler ends the process for any of them, in the middle of SDL's work.
#pragma once

namespace cpt::window {

// From now on an X error is noted on standard error and the session goes on.
void tolerate_x11_errors();

}  // namespace cpt::window
