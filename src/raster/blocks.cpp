#include "raster/blocks.h"

#include <cstring>

#include "raster/combine.h"
#include "raster/span.h"

namespace cpt::raster {

namespace {

struct ClearSpan {
    static void partial(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte & ~mask); }
    static void whole(uint8_t* bytes, uint16_t count) { store_bytes(bytes, count, 0); }
};

struct InvertSpan {
    static void partial(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte ^ mask); }
    static void whole(uint8_t* bytes, uint16_t count) { complement_bytes(bytes, count); }
};

template <typename Writer>
void block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    // Corners reversed or off the display: dropped, never written past the rows.
    if (!block_on_display(sx1, sy1, sx2, sy2)) return;
    if (sx1 == sx2) {
        uint16_t offset = screen_address(sx1, sy1).offset;
        const uint8_t mask = kBitMask[sx1 & 7];
        for (uint32_t y = sy1; y <= sy2; ++y, offset = uint16_t(offset + kRowBytes)) Writer::partial(display[offset], mask);
        return;
    }
    write_block_spans<Writer>(display, sx1, sy1, sx2, sy2);
}

}  // namespace

void clear_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    block<ClearSpan>(display, sx1, sy1, sx2, sy2);
}

void invert_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    block<InvertSpan>(display, sx1, sy1, sx2, sy2);
}

}  // namespace cpt::raster
