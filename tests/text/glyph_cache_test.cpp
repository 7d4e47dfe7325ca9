// The GlyphCache: a kept shape is found with its own writes and box, and once
// the pool is full every shape kept before is dropped, never handed back over
// writes that a later shape has taken.
#include <gtest/gtest.h>

#include <vector>

#include "cptdrv/driver/glyph_cache.h"

namespace cpt::test {
namespace {

using driver::GlyphCache;
using driver::KeptGlyph;

// A shape whose every write names its key, count writes long.
std::vector<raster::ByteWrite> writes_of(uint32_t key, size_t count) {
    std::vector<raster::ByteWrite> w(count);
    for (size_t i = 0; i < count; ++i) w[i] = {uint16_t(key * 7 + i), uint8_t(key)};
    return w;
}

bool holds(const KeptGlyph& g, uint32_t key, size_t count) {
    const std::vector<raster::ByteWrite> want = writes_of(key, count);
    if (g.key != key || g.count != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (g.writes[i].offset != want[i].offset || g.writes[i].mask != want[i].mask) return false;
    return true;
}

TEST(GlyphCache, FindsWhatWasKeptUntilThePoolIsFull) {
    GlyphCache cache;
    EXPECT_EQ(cache.find(5), nullptr);
    const KeptGlyph& kept = cache.keep({5, 0, -3, 4, -20, 2, nullptr}, writes_of(5, 3));
    ASSERT_EQ(cache.find(5), &kept);
    EXPECT_TRUE(holds(kept, 5, 3));
    EXPECT_EQ(kept.x_min, -3);
    EXPECT_EQ(kept.x_max, 4);
    EXPECT_EQ(kept.y_min, -20);
    EXPECT_EQ(kept.y_max, 2);
    EXPECT_EQ(cache.find(6), nullptr);

    // 1,000 writes each: the 66th no longer fits, and all before it go.
    constexpr size_t kCount = 1000;
    for (uint32_t key = 100; key < 200; ++key) cache.keep({key, 0, 0, 0, 0, 0, nullptr}, writes_of(key, kCount));
    const uint32_t fit = uint32_t(GlyphCache::kPoolWrites / kCount);
    for (uint32_t key = 100; key < 200; ++key) {
        const KeptGlyph* g = cache.find(key);
        if (key < 100 + fit) {
            EXPECT_EQ(g, nullptr) << key;
        } else {
            ASSERT_NE(g, nullptr) << key;
            EXPECT_TRUE(holds(*g, key, kCount)) << key;
        }
    }
    EXPECT_EQ(cache.find(5), nullptr);
}

}  // namespace
}  // namespace cpt::test
