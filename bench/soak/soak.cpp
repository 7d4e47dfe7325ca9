// cptdrv_soak: random calls of every slot, a million by default, with edge-value
// words and random far pointers, in episodes that damage and repair the DOS
// memory chain, limit the largest free block or scribble over the ZoomMap.
// After every call the whole memory is compared with what it was: the driver
// may change only what it owns or an out-value it was handed. Prints calls per
// second; a violation is printed with the seed and call number that reproduce
// it (run again with --seed S --calls N+1), and the exit status is then 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "support/driver_owned.h"

namespace {

using namespace cpt;

constexpr uint16_t kScratchBytes = 512;
constexpr uint64_t kCallsPerEpisode = 5000;
constexpr uint64_t kDefaultCalls = 1'000'000;
constexpr const char* kUsage =
    "usage: cptdrv_soak [--calls N] [--seed S]\n"
    "Random calls of every slot on fresh simulated PCs, the memory checked after each.\n";

enum class Episode { Plain, DamagedChain, LimitedFree, ScribbledZoomMap, Count };

const char* episode_name(Episode e) {
    switch (e) {
    case Episode::Plain: return "plain";
    case Episode::DamagedChain: return "damaged and repaired chain";
    case Episode::LimitedFree: return "limited largest free block";
    case Episode::ScribbledZoomMap: return "scribbled ZoomMap";
    case Episode::Count: break;
    }
    return "?";
}

// Bytes an out-pointer argument of this kind may have written.
uint16_t out_bytes(char kind) { return kind == 'o' ? 2 : kind == 'b' ? 1 : kind == 'r' ? 6 : 0; }

struct Soak {
    uint32_t seed;
    std::mt19937 rng;
    std::vector<uint8_t> image = frame::build_driver_image();
    uint64_t calls = 0;

    explicit Soak(uint32_t s) : seed(s), rng(s) {}

    // A far pointer: mostly into the scratch area, else anywhere, or an edge of the address space.
    platform::FarPtr random_pointer(platform::FarPtr scratch) {
        static constexpr platform::FarPtr kEdges[] = {{0, 0},           {0xFFFF, 0xFFFF}, {0xFFFE, 0},     {0, 0xB000},
                                                      {0xFFFF, 0xB000}, {0x000F, 0xF000}, {0xFFF0, 0x9FFF}};
        switch (rng() % 4) {
        case 0: return {uint16_t(rng()), uint16_t(rng())};
        case 1: return kEdges[rng() % std::size(kEdges)];
        default: return scratch + uint16_t(rng() % (kScratchBytes - 8));
        }
    }

    // Whether an out-value may be written at p: not over the image's code, the
    // host's own call frame or a memory-control block, which would break later
    // calls or the chain by the host's own doing.
    static bool may_receive(host::Host& host, platform::FarPtr scratch, platform::FarPtr p, uint16_t n) {
        const auto inside = [](uint32_t a, uint16_t segment, uint32_t paragraphs) {
            return a - (uint32_t(segment) - 1) * 16 < (paragraphs + 1) * 16;
        };
        const std::vector<platform::MemoryBlock> chain = host.pc().dos().blocks();
        for (uint16_t b = 0; b < n; ++b) {
            const uint32_t a = platform::linear(p + b);
            if (inside(a, host.image().segment, host.image().paragraphs)) return false;
            const bool in_scratch = a - platform::linear(scratch) < kScratchBytes;
            if (inside(a, host.host_segment(), 0x1000) && !in_scratch) return false;
            for (const platform::MemoryBlock& m : chain)
                if (a - uint32_t(m.mcb) * 16 < 16) return false;
        }
        return true;
    }

    bool violation(uint64_t call, Episode e, const std::string& what) {
        std::printf("violation: seed %u call %llu (%s episode): %s\n", seed, (unsigned long long)call, episode_name(e),
                    what.c_str());
        return false;
    }

    // One episode on a fresh PC; false on the first violation.
    bool episode(Episode kind, uint64_t count) {
        platform::SimulatedPc pc;
        host::Host host(pc, image);
        host.load(frame::kQuietHostMarker);
        const platform::FarPtr scratch = host.reserve(kScratchBytes);
        for (uint16_t i = 0; i < kScratchBytes; ++i) pc.memory().write8(scratch + i, uint8_t(rng()));
        if (kind == Episode::LimitedFree) {
            static constexpr uint16_t kSizes[] = {0, 1, 64, 0x3FF, 0x400, 1141, 0x800, 0x1000, 0x4000};
            pc.dos().limit_largest_free(kSizes[rng() % std::size(kSizes)]);
        }
        const std::vector<test::LinearRange> guarded = test::protected_ranges(pc, host, scratch, kScratchBytes);
        std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());
        const auto host_changed = [&] { before.assign(pc.memory().all().begin(), pc.memory().all().end()); };
        std::optional<std::pair<uint16_t, uint8_t>> damaged;  // control block and its signature

        for (uint64_t i = 0; i < count; ++i, ++calls) {
            if (kind == Episode::DamagedChain && i == count / 5) {
                const std::vector<platform::MemoryBlock> chain = pc.dos().blocks();
                if (!chain.empty()) {
                    const uint16_t mcb = chain[rng() % chain.size()].mcb;
                    damaged = {{mcb, pc.memory().read8({0, mcb})}};
                    pc.memory().write8({0, mcb}, 'Q');
                    host_changed();
                }
            }
            if (kind == Episode::DamagedChain && i == 3 * count / 5 && damaged) {
                pc.memory().write8({0, damaged->first}, damaged->second);
                host_changed();
            }
            const driver::ZoomMapBlock map = host.driver().state.zoom_map;
            if (kind == Episode::ScribbledZoomMap && i % 250 == 0 && map.segment) {
                for (int k = 0; k < 64; ++k)
                    pc.memory().write8({uint16_t(rng() % (uint32_t(map.paragraphs) * 16)), map.segment},
                                       uint8_t(rng()));
                host_changed();
            }

            const int slot = int(rng() % frame::kSlotCount);
            const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
            std::vector<uint16_t> words;
            std::vector<std::pair<platform::FarPtr, uint16_t>> outs;
            for (char k : e.args) {
                if (k == 'u' || k == 's') {
                    words.push_back(test::random_word(rng));
                    continue;
                }
                platform::FarPtr p = random_pointer(scratch);
                if (out_bytes(k) && !may_receive(host, scratch, p, out_bytes(k))) p = scratch;
                words.push_back(p.segment);
                words.push_back(p.offset);
                if (out_bytes(k)) outs.push_back({p, out_bytes(k)});
            }
            try {
                host.call(slot, words);
            } catch (const std::exception& ex) {
                return violation(calls, kind, std::string(e.name) + " threw: " + ex.what());
            }
            // What the call was handed to write may change, wherever it lies.
            for (const auto& [p, n] : outs)
                for (uint16_t b = 0; b < n; ++b) before[platform::linear(p + b)] = pc.memory().read8(p + b);
            if (const std::optional<uint32_t> a = test::first_change(guarded, before, pc.memory().all())) {
                char text[96];
                std::snprintf(text, sizeof text, "%s changed linear %05X from %02X to %02X",
                              std::string(e.name).c_str(), *a, before[*a], pc.memory().all()[*a]);
                return violation(calls, kind, text);
            }
            // Whatever else changed is the driver's to change: the next call starts from it.
            std::memcpy(before.data(), pc.memory().all().data(), before.size());
        }
        if (pc.dos().blocks().empty())
            return violation(calls, kind, "the DOS memory chain is damaged at the end of the episode");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    uint64_t total = kDefaultCalls;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--calls" || a == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[++i], &end, 10);
            if (*end != 0 || v == 0) {
                std::fprintf(stderr, "cptdrv_soak: %s wants a positive number\n%s", a.c_str(), kUsage);
                return 2;
            }
            if (a == "--calls") total = v;
            else seed = uint32_t(v);
        } else {
            std::fprintf(stderr, "%s", kUsage);
            return a == "--help" ? 0 : 2;
        }
    }
    Soak soak(seed);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t n = 0; soak.calls < total; ++n) {
        const Episode kind = Episode(n % uint64_t(Episode::Count));
        if (!soak.episode(kind, std::min(kCallsPerEpisode, total - soak.calls))) return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%llu random calls of all %d slots, seed %u, memory checked after each: %.1f s, %.0f calls/s, no violation\n",
        (unsigned long long)soak.calls, frame::kSlotCount, seed, seconds, double(soak.calls) / seconds);
    return 0;
}
