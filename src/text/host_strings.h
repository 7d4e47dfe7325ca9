// The two string forms the host passes by far pointer, read into a TextBuffer.
#pragma once

#include <cstdint>

#include "driver/text_buffer.h"
#include "platform/far_ptr.h"
#include "platform/memory.h"

namespace cpt::text {

// Fills buffer from the NUL-terminated string at text: at most max_len + 1
// characters and never more than 255; a negative max_len takes one. The byte
// after the characters is cleared, so an empty copy never reads as the marker
// of the alternate symbols.
void copy_to_text_buffer(const platform::Memory& m, driver::TextBuffer& buffer, int16_t max_len, platform::FarPtr text);

// The length-prefixed string at text: its length byte and that many characters.
driver::TextBuffer read_pstring(const platform::Memory& m, platform::FarPtr text);

}  // namespace cpt::text
