#include "cptdrv/text/host_strings.h"

#include <algorithm>

namespace cpt::text {

int cstring_limit(int16_t max_len) {
    // Formed in int, max_len 32767 gives 32768 and is cut to 255, not wrapped.
    return std::clamp(int(max_len) + 1, 1, int(driver::kMaxTextLength));
}

void copy_to_text_buffer(const platform::Memory& m, driver::TextBuffer& buffer, int16_t max_len,
                         platform::FarPtr text) {
    const int n = cstring_limit(max_len);
    int len = 0;
    for (; len < n; ++len) {
        const uint8_t c = m.read8(text + uint16_t(len));
        if (c == 0) break;
        buffer[size_t(len) + 1] = c;
    }
    buffer[0] = uint8_t(len);
    if (len < driver::kMaxTextLength) buffer[size_t(len) + 1] = 0;
}

driver::TextBuffer read_pstring(const platform::Memory& m, platform::FarPtr text) {
    driver::TextBuffer buffer;  // only the length and the characters are read
    const uint8_t len = m.read8(text);
    buffer[0] = len;
    const uint32_t first = platform::linear(text + 1);
    if (uint32_t(text.offset) + len < platform::kSegmentBytes && first + len <= platform::kAddressSpace) {
        // The common case, a string that runs past neither its segment nor the
        // address space: one copy.
        const std::span<const uint8_t> chars = m.span(first, len);
        std::copy(chars.begin(), chars.end(), buffer.begin() + 1);
    } else {
        for (uint16_t i = 1; i <= len; ++i) buffer[i] = m.read8(text + i);
    }
    return buffer;
}

}  // namespace cpt::text
