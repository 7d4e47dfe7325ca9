// Random calls of every slot with random arguments, in whatever state the
// calls before them left: nothing may crash, every call must leave the stack
// balanced, and the driver may change only what it owns or was handed (the
// display, its DOS blocks, free DOS memory and control blocks, the out-values
// the host passed). Each seed is one reproducible case.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "driver_fixture.h"

namespace cpt::test {
namespace {

constexpr uint16_t kScratchBytes = 512;
constexpr int kCallsPerSeed = 3000;
constexpr int kCheckEvery = 50;

class RandomCalls : public DriverTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint16_t random_word(std::mt19937& rng) {
        static constexpr uint16_t kEdges[] = {0, 1, 2, 7, 8, 90, 719, 720, 727, 728, 0x7FFF, 0x8000, 0xFFFF};
        switch (rng() % 4) {
        case 0: return kEdges[rng() % std::size(kEdges)];
        case 1: return uint16_t(rng());
        default: return uint16_t(int(rng() % 900) - 100);
        }
    }

    // Linear byte ranges the driver must never change.
    std::vector<std::pair<uint32_t, uint32_t>> protected_ranges(platform::FarPtr scratch) {
        std::vector<std::pair<uint32_t, uint32_t>> r;
        const auto block = [](uint16_t segment, uint32_t paragraphs) {
            return std::pair{uint32_t(segment - 1) * 16, (uint32_t(segment) + paragraphs) * 16};
        };
        r.push_back({0, uint32_t(pc.dos().first_mcb()) * 16});
        r.push_back({0xA0000, 0xB0000});
        r.push_back({0xC0000, platform::kAddressSpace});
        r.push_back(block(host.image().segment, host.image().paragraphs));
        // The host's block, less the scratch the pointers point into, the stack and the request.
        const auto [host_lo, host_hi] = block(host.host_segment(), 0x1000);
        r.push_back({host_lo, platform::linear(host.request_pointer())});
        r.push_back({platform::linear(host.request_pointer() + frame::kRequestBytes), platform::linear(scratch)});
        r.push_back({platform::linear(scratch + kScratchBytes), platform::linear({0xF000, host.host_segment()})});
        r.push_back({platform::linear({0xFFF0, host.host_segment()}), host_hi});
        return r;
    }
};

TEST_P(RandomCalls, StayWithinWhatTheDriverOwns) {
    std::mt19937 rng(GetParam());
    const platform::FarPtr scratch = host.reserve(kScratchBytes);
    const std::vector<std::pair<uint32_t, uint32_t>> guarded = protected_ranges(scratch);
    const std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());

    for (int i = 0; i < kCallsPerSeed; ++i) {
        const int slot = int(rng() % frame::kSlotCount);
        const frame::EntrySpec& e = frame::kEntryTable[size_t(slot)];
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
            const std::span<const uint8_t> now = pc.memory().all();
            for (const auto& [lo, hi] : guarded)
                for (uint32_t a = lo; a < hi; ++a)
                    ASSERT_EQ(now[a], before[a]) << "seed " << GetParam() << ": linear " << std::hex << a
                                                 << " changed by one of the calls up to " << std::dec << i;
        }
    }
    // The chain is still whole.
    EXPECT_FALSE(pc.dos().blocks().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCalls, ::testing::Range(1u, 9u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace cpt::test
