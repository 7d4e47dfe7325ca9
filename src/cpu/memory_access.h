// How the CPU reaches the simulated PC's memory: fixed-width little-endian
// accesses, like the 8086's, and the window of guarded code. Internal to
// src/cpu/.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "cptdrv/platform/memory.h"

namespace cpt::cpu {

template <unsigned N>
using Word = std::conditional_t<N == 1, uint8_t, std::conditional_t<N == 2, uint16_t, uint32_t>>;

// An access that runs past the top of memory wraps byte by byte, as every address does at 1 MiB.
template <unsigned N>
[[gnu::always_inline]] inline uint32_t load(const uint8_t* bytes, uint32_t addr) {
    if constexpr (N == 1) {
        return bytes[addr & platform::kAddressMask];
    } else {
        if (addr <= platform::kAddressSpace - N) [[likely]] {
            Word<N> v;
            std::memcpy(&v, bytes + addr, N);
            return v;
        }
        uint32_t v = 0;
        for (unsigned i = 0; i < N; ++i) v |= uint32_t(bytes[(addr + i) & platform::kAddressMask]) << (8 * i);
        return v;
    }
}

template <unsigned N>
[[gnu::always_inline]] inline void store(uint8_t* bytes, uint32_t addr, uint32_t v) {
    if constexpr (N == 1) {
        bytes[addr & platform::kAddressMask] = uint8_t(v);
    } else {
        if (addr <= platform::kAddressSpace - N) [[likely]] {
            const Word<N> w = Word<N>(v);
            std::memcpy(bytes + addr, &w, N);
            return;
        }
        for (unsigned i = 0; i < N; ++i) bytes[(addr + i) & platform::kAddressMask] = uint8_t(v >> (8 * i));
    }
}

// Linear [begin, end) whose code fetches the fetch guard is asked about.
struct GuardWindow {
    uint32_t begin = 0, end = 0;
    // Whether any of n bytes from `at` (an address as it lands in memory) is in the window.
    bool overlaps(uint32_t at, unsigned n) const { return at + n > begin && at < end; }
};

}  // namespace cpt::cpu
