// Shapes drawn before, kept as the display bytes they change, under a key
// their drawer makes of everything those bytes depend on. Bounded: one slot
// a key, direct-mapped (a new shape takes the place of the one in its slot),
// and one pool of writes, emptied with every slot when a shape no longer
// fits. Nothing is allocated until a shape is first kept or drawn for keeping.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::driver {

// A kept shape: its writes, as offsets from the byte of its start point, and
// its box in pixels from the start, as its drawer gave it.
struct KeptGlyph {
    uint32_t key;
    uint16_t count;
    int8_t x_min, x_max, y_min, y_max;
    const raster::ByteWrite* writes;
};

class GlyphCache {
public:
    static constexpr int kSlotBits = 12;
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    static constexpr uint32_t kPoolWrites = 65536;
    static constexpr uint32_t kMaxWrites = 0xFFFF;  // of one shape
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;  // no shape's key

    // The shape kept under key, or nullptr.
    const KeptGlyph* find(uint32_t key) const {
        if (!store_) return nullptr;
        const KeptGlyph& g = store_->slots[slot_of(key)];
        return g.key == key ? &g : nullptr;
    }

    // Keeps shape under its key (below kNoKey) with a copy of writes, at most
    // kMaxWrites of them (more are cut there); the kept shape.
    const KeptGlyph& keep(KeptGlyph shape, std::span<const raster::ByteWrite> writes) {
        Store& st = store();
        writes = writes.first(std::min<size_t>(writes.size(), kMaxWrites));
        if (kPoolWrites - st.used < writes.size()) {
            st.slots.fill(kEmpty);
            st.used = 0;
        }
        raster::ByteWrite* const first = st.pool.data() + st.used;
        std::copy(writes.begin(), writes.end(), first);
        st.used += uint32_t(writes.size());
        shape.count = uint16_t(writes.size());
        shape.writes = first;
        return st.slots[slot_of(shape.key)] = shape;
    }

    // A dark display of its own to draw a shape into; the caller leaves it dark.
    raster::DisplayMemory scratch() { return {store().scratch.data()}; }

private:
    static constexpr KeptGlyph kEmpty{kNoKey, 0, 0, 0, 0, 0, nullptr};

    // The pool is left unset: only what keep writes is read, so its pages
    // are not touched before shapes fill them.
    struct Store {
        Store() { slots.fill(kEmpty); }
        std::array<KeptGlyph, kSlots> slots;
        std::array<raster::ByteWrite, kPoolWrites> pool;
        uint32_t used = 0;
        std::array<uint8_t, raster::kDisplayBytes> scratch{};
    };

    // The key's low kSlotBits bits, with the rest folded in by an odd
    // multiplier: keys that differ only in the low bits never share a slot.
    static constexpr uint32_t kFold = 0x9E5;
    static uint32_t slot_of(uint32_t key) { return (key ^ ((key >> kSlotBits) * kFold)) & (kSlots - 1); }

    Store& store() {
        if (!store_) store_ = std::make_unique<Store>();
        return *store_;
    }

    std::unique_ptr<Store> store_;
};

}  // namespace cpt::driver
