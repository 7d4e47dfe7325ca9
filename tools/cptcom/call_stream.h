// A cptdraw script as the stream of calls and print operations the player
// carries out: the same calls, and each result and out-value printed in the
// line cptdraw prints for it.
#pragma once

#include <cstdint>
#include <vector>

#include "cptdrv/script/script.h"

namespace cpt::cptcom {

struct CallStream {
    std::vector<uint8_t> bytes;  // ends with Op::End
    uint32_t largest_data = 0;   // the most bytes of data arguments one call has
    int largest_data_line = 0;   // that call's script line
};

// Directives that read the in-process host (@state, @peek, @console) have no
// counterpart in a DOS program and are left out; @load is a handshake.
CallStream encode_calls(const script::Script& script);

}  // namespace cpt::cptcom
