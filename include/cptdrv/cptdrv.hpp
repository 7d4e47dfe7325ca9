// The cptdrv library in one header: cptdrv::Session (run scripts, call
// entries, read the display, write pictures) and the version macros.
#pragma once

#include "cptdrv/version.h"
#include "cptdrv/session/session.h"
