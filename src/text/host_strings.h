// The two string forms the host passes by far pointer, read into a TextBuffer.
#pragma once

#include <cstdint>

#include "cptdrv/driver/text_buffer.h"
#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/memory.h"

namespace cpt::text {

// The most characters of a NUL-terminated string the text entries read:
// max_len + 1, at least one and never more than 255.
int cstring_limit(int16_t max_len);

// Fills buffer from the NUL-terminated string at text: at most max_len + 1
// characters and never more than 255; a negative max_len takes one. The byte
// after the characters is cleared, so an empty copy never reads as the marker
// of the alternate symbols.
void copy_to_text_buffer(const platform::Memory& m, driver::TextBuffer& buffer, int16_t max_len, platform::FarPtr text);

// The length-prefixed string at text: its length byte and that many characters.
driver::TextBuffer read_pstring(const platform::Memory& m, platform::FarPtr text);

}  // namespace cpt::text
