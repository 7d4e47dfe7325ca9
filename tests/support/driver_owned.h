// What random calls of the driver may change in the simulated PC: the display,
// its DOS blocks, free DOS memory and control blocks, and what the host hands
// it. Everything else (the interrupt table, the ROM, the image, the host's own
// block beyond its scratch, stack and request) must stay as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cptdrv/frame/load.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::test {

using LinearRange = std::pair<uint32_t, uint32_t>;  // [first, last)

// Linear byte ranges the driver must never change, given the scratch area the
// host's pointer arguments point into.
inline std::vector<LinearRange> protected_ranges(platform::SimulatedPc& pc, const host::Host& host,
                                                 platform::FarPtr scratch, uint16_t scratch_bytes) {
    std::vector<LinearRange> r;
    const auto block = [](uint16_t segment, uint32_t paragraphs) {
        return LinearRange{uint32_t(segment - 1) * 16, (uint32_t(segment) + paragraphs) * 16};
    };
    r.push_back({0, uint32_t(pc.dos().first_mcb()) * 16});
    r.push_back({0xA0000, 0xB0000});
    r.push_back({0xC0000, platform::kAddressSpace});
    r.push_back(block(host.image().segment, host.image().paragraphs));
    // The host's block, less the scratch the pointers point into, the stack and the request.
    const auto [host_lo, host_hi] = block(host.host_segment(), 0x1000);
    r.push_back({host_lo, platform::linear(host.request_pointer())});
    r.push_back({platform::linear(host.request_pointer() + frame::kRequestBytes), platform::linear(scratch)});
    r.push_back({platform::linear(scratch + scratch_bytes), platform::linear({0xF000, host.host_segment()})});
    r.push_back({platform::linear({0xFFF0, host.host_segment()}), host_hi});
    return r;
}

// The first byte of the ranges that differs between the two memories, if any.
inline std::optional<uint32_t> first_change(const std::vector<LinearRange>& ranges, std::span<const uint8_t> before,
                                            std::span<const uint8_t> now) {
    for (const auto& [lo, hi] : ranges) {
        if (std::memcmp(before.data() + lo, now.data() + lo, hi - lo) == 0) continue;
        for (uint32_t a = lo; a < hi; ++a)
            if (before[a] != now[a]) return a;
    }
    return std::nullopt;
}

// A word for a random call: edge values, any word, or a plausible coordinate.
template <typename Rng>
uint16_t random_word(Rng& rng) {
    static constexpr uint16_t kEdges[] = {0, 1, 2, 7, 8, 90, 719, 720, 727, 728, 0x7FFF, 0x8000, 0xFFFF};
    switch (rng() % 4) {
    case 0: return kEdges[rng() % std::size(kEdges)];
    case 1: return uint16_t(rng());
    default: return uint16_t(int(rng() % 900) - 100);
    }
}

}  // namespace cpt::test
