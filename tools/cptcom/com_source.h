// Turns a cptdraw script into the nasm source of a .COM host program that
// makes the same calls through the driver's far-call path and prints each
// result and out-value in the lines cptdraw prints for them.
#pragma once

#include <string>

#include "script.h"

namespace cpt::cptcom {

// Directives that read the in-process host (@state, @peek, @console) have no
// counterpart in a DOS program and are left out; @load is a handshake.
std::string com_source(const cptdraw::Script& script);

}  // namespace cpt::cptcom
