// The entry names of the EntryTable as the parser looks them up: hash tables
// built at compile time, one by the name's text for the general path and
// one by the name as three little-endian words for the quick paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cptdrv/frame/entry_table.h"

namespace cpt::script {

// Length, first, middle and last letter tell the entry names apart well
// enough for short probe runs (66 probes for the 51 names), and cost no loop.
constexpr size_t name_hash(std::string_view n) {
    if (n.empty()) return 0;
    return n.size() * 7 + uint8_t(n.front()) * 31 + uint8_t(n[n.size() / 2]) * 17 + uint8_t(n.back());
}

// An open-addressed hash table of the entry names, built at compile time:
// each bucket holds a slot, or -1. A name that two slots share keeps the first.
inline constexpr size_t kNameBuckets = 128;  // a power of two above twice the slot count
static_assert(kNameBuckets > 2 * frame::kSlotCount);
inline constexpr std::array<int8_t, kNameBuckets> kNameTable = [] {
    std::array<int8_t, kNameBuckets> t{};
    t.fill(-1);
    for (int i = 0; i < frame::kSlotCount; ++i) {
        const std::string_view n = frame::kEntryTable[size_t(i)].name;
        size_t b = name_hash(n) % kNameBuckets;
        while (t[b] >= 0 && frame::kEntryTable[size_t(t[b])].name != n) b = (b + 1) % kNameBuckets;
        if (t[b] < 0) t[b] = int8_t(i);
    }
    return t;
}();

// The slot of an entry name, as frame::slot_by_name gives it.
inline std::optional<int> slot_by_name(std::string_view name) {
    for (size_t b = name_hash(name) % kNameBuckets; kNameTable[b] >= 0; b = (b + 1) % kNameBuckets)
        if (frame::kEntryTable[size_t(kNameTable[b])].name == name) return kNameTable[b];
    return std::nullopt;
}

// The entries whose arguments are all words: the only ones the quick paths take.
inline constexpr std::array<bool, frame::kSlotCount> kWordsOnly = [] {
    std::array<bool, frame::kSlotCount> w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = frame::kEntryTable[i].arg_bytes == 2 * frame::kEntryTable[i].args.size();
    return w;
}();

// An entry name as three little-endian words, zero past its end: what the
// quick path compares a name with, in three loads instead of a memcmp call.
struct NameKey {
    uint64_t w[3] = {};
    bool operator==(const NameKey&) const = default;
};
inline constexpr size_t kKeyBytes = sizeof(NameKey::w);

constexpr NameKey name_key(std::string_view n) {
    NameKey k;
    for (size_t i = 0; i < n.size(); ++i) k.w[i / 8] |= uint64_t(uint8_t(n[i])) << (8 * (i % 8));
    return k;
}

// kNameMasks[n] keeps the first n bytes of a NameKey and clears the rest.
inline constexpr std::array<NameKey, kKeyBytes> kNameMasks = [] {
    std::array<NameKey, kKeyBytes> masks{};
    for (size_t n = 0; n < kKeyBytes; ++n)
        for (size_t i = 0; i < n; ++i) masks[n].w[i / 8] |= uint64_t(0xFF) << (8 * (i % 8));
    return masks;
}();

static_assert(
    [] {
        for (const frame::EntryInfo& e : frame::kEntryTable)
            if (e.name.size() >= kKeyBytes) return false;
        return true;
    }(),
    "every entry name fits a NameKey");

constexpr size_t key_hash(const NameKey& k) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;  // odd, with its bits spread: a multiplicative hash
    return size_t(((k.w[0] ^ (k.w[1] * 31) ^ (k.w[2] * 131)) * kMix) >> 57);  // 7 bits: 128 buckets
}

struct KeyedNames {
    std::array<NameKey, frame::kSlotCount> keys{};
    std::array<int8_t, kNameBuckets> buckets{};
};
inline constexpr KeyedNames kKeyedNames = [] {
    KeyedNames t;
    t.buckets.fill(-1);
    for (int i = 0; i < frame::kSlotCount; ++i) {
        t.keys[size_t(i)] = name_key(frame::kEntryTable[size_t(i)].name);
        size_t b = key_hash(t.keys[size_t(i)]);
        while (t.buckets[b] >= 0 && !(t.keys[size_t(t.buckets[b])] == t.keys[size_t(i)])) b = (b + 1) % kNameBuckets;
        if (t.buckets[b] < 0) t.buckets[b] = int8_t(i);
    }
    return t;
}();

// The slot of the entry name a key holds.
inline std::optional<int> slot_by_key(const NameKey& k) {
    for (size_t b = key_hash(k); kKeyedNames.buckets[b] >= 0; b = (b + 1) % kNameBuckets)
        if (kKeyedNames.keys[size_t(kKeyedNames.buckets[b])] == k) return kKeyedNames.buckets[b];
    return std::nullopt;
}

}  // namespace cpt::script
