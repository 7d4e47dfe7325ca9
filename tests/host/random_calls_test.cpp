// Random calls of every slot with random arguments, in whatever state the
// calls before them left: nothing may crash, every call must leave the stack
// balanced, and the driver may change only what it owns or was handed (the
// display, its DOS blocks, free DOS memory and control blocks, the out-values
// the host passed). Each seed is one reproducible case.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "driver_fixture.h"
#include "support/driver_owned.h"

namespace cpt::test {
namespace {

constexpr uint16_t kScratchBytes = 512;
constexpr int kCallsPerSeed = 3000;
constexpr int kCheckEvery = 50;

class RandomCalls : public DriverTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ::testing::AssertionResult untouched(const std::vector<LinearRange>& guarded,
                                         const std::vector<uint8_t>& before) const {
        if (const std::optional<uint32_t> a = first_change(guarded, before, pc.memory().all()))
            return ::testing::AssertionFailure() << "linear " << std::hex << *a << " changed";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(RandomCalls, StayWithinWhatTheDriverOwns) {
    std::mt19937 rng(GetParam());
    const platform::FarPtr scratch = host.reserve(kScratchBytes);
    // Random bytes, so that strings, point lists and bitmaps found there are
    // of every length and content, not all empty.
    for (uint16_t i = 0; i < kScratchBytes; ++i) pc.memory().write8(scratch + i, uint8_t(rng()));
    const std::vector<LinearRange> guarded = protected_ranges(pc, host, scratch, kScratchBytes);
    const std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());

    for (int i = 0; i < kCallsPerSeed; ++i) {
        const int slot = int(rng() % frame::kSlotCount);
        const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
        std::vector<uint16_t> words;
        for (char k : e.args) {
            if (k == 'u' || k == 's') {
                words.push_back(random_word(rng));
            } else {
                // Pointers land in the scratch area, with room for the largest out-record.
                words.push_back(scratch.segment);
                words.push_back(uint16_t(scratch.offset + rng() % (kScratchBytes - 8)));
            }
        }
        ASSERT_NO_THROW(host.call(slot, words)) << "seed " << GetParam() << " call " << i << " " << e.name;
        if (i % kCheckEvery == 0 || i == kCallsPerSeed - 1) {
            ASSERT_TRUE(untouched(guarded, before)) << "seed " << GetParam() << ", by one of the calls up to " << i;
        }
    }
    // The chain is still whole.
    EXPECT_FALSE(pc.dos().blocks().empty());
}

// Bitmaps and cursors with arguments near their limits, over clip windows,
// origins and zoom divisors that land near the display's edges, with and
// without a WorkBuffer, the bitmap sometimes read from the WorkBuffer itself.
TEST_P(RandomCalls, BitmapsAndCursorsNearTheirLimits) {
    std::mt19937 rng(GetParam());
    const platform::FarPtr scratch = host.reserve(kScratchBytes);
    const std::vector<LinearRange> guarded = protected_ranges(pc, host, scratch, kScratchBytes);
    const std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());
    // draw_bitmap moves the current position by its offset: move_to keeps it near the display.
    const auto near = [&rng](int lo, int hi) { return uint16_t(lo + int(rng() % uint32_t(hi - lo + 1))); };
    const auto small_or_any = [&](int hi) { return rng() % 4 ? near(0, hi) : random_word(rng); };
    const platform::FarPtr out = scratch + uint16_t(kScratchBytes - 8);
    struct Call {
        const char* name;
        int weight;
    };
    static constexpr Call kCalls[] = {{"draw_bitmap", 8},    {"place_cursor", 4}, {"set_cursor_style", 2},
                                      {"set_clip", 2},       {"set_origin", 2},   {"set_zoom", 2},
                                      {"set_xor_mode", 1},   {"set_or_mode", 1},  {"attach_display", 1},
                                      {"detach_display", 1}, {"move_to", 4}};
    int total = 0;
    for (const Call& c : kCalls) total += c.weight;

    for (int i = 0; i < kCallsPerSeed; ++i) {
        int pick = int(rng() % uint32_t(total));
        const Call* call = kCalls;
        while (pick >= call->weight) pick -= (call++)->weight;
        const std::string_view name = call->name;
        std::vector<uint16_t> w;
        if (name == "draw_bitmap") {
            const bool from_work = rng() % 4 == 0 && driver().work_buffer_segment != 0;
            const platform::FarPtr p =
                from_work ? platform::FarPtr{uint16_t(rng() % 2 ? 0 : 0x2000), driver().work_buffer_segment}
                          : scratch + uint16_t(rng() % kScratchBytes);
            w = {p.segment,     p.offset,          small_or_any(40),  small_or_any(12), near(-40, 40),
                 near(-40, 40), small_or_any(100), small_or_any(100), small_or_any(15)};
        } else if (name == "place_cursor") {
            w = {small_or_any(2), near(-30, 760), near(-30, 760)};
        } else if (name == "move_to") {
            w = {near(-60, 780), near(-60, 790)};
        } else if (name == "set_cursor_style") {
            w = {near(0, 1), rng() % 4 ? near(-3, 40) : random_word(rng)};
        } else if (name == "set_clip") {
            w = {near(-40, 100), near(-40, 100), near(600, 1500), near(600, 1500)};
        } else if (name == "set_origin") {
            w = {rng() % 4 ? near(-10, 100) : random_word(rng), rng() % 4 ? near(-10, 100) : random_word(rng)};
        } else if (name == "set_zoom") {
            w = {rng() % 4 ? near(1, 4) : random_word(rng)};
        } else if (name == "attach_display") {
            w = {out.segment, out.offset, near(0, 4), out.segment, uint16_t(out.offset + 4)};
        }
        const int slot = *frame::slot_by_name(name);
        ASSERT_NO_THROW(host.call(slot, w)) << "seed " << GetParam() << " call " << i << " " << name;
        if (i % kCheckEvery == 0 || i == kCallsPerSeed - 1) {
            ASSERT_TRUE(untouched(guarded, before)) << "seed " << GetParam() << ", by one of the calls up to " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCalls, ::testing::Range(1u, 9u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace cpt::test
