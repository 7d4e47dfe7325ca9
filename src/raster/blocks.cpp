#include "cptdrv/raster/blocks.h"

#include <cstring>

#include "cptdrv/raster/combine.h"
#include "cptdrv/raster/span.h"

namespace cpt::raster {

namespace {

template <typename Combine>
void block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    // Corners reversed or off the display: dropped, never written past the rows.
    if (!block_on_display(sx1, sy1, sx2, sy2)) return;
    if (sx1 == sx2) {
        // On the display the column's rows stay within the segment: a plain pointer.
        uint8_t* byte = &display[screen_address(sx1, sy1).offset];
        const uint8_t mask = kBitMask[sx1 & 7];
        for (uint32_t rows = uint32_t(sy2 - sy1) + 1; rows != 0; --rows, byte += kRowBytes) Combine::apply(*byte, mask);
        return;
    }
    write_block_spans<Combine>(display, sx1, sy1, sx2, sy2);
}

}  // namespace

void clear_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    block<ClearCombine>(display, sx1, sy1, sx2, sy2);
}

void invert_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    block<XorCombine>(display, sx1, sy1, sx2, sy2);
}

}  // namespace cpt::raster
