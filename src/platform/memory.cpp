#include "cptdrv/platform/memory.h"

#include <cstdio>
#include <stdexcept>

namespace cpt::platform {

std::string to_string(FarPtr p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X:%04X", p.segment, p.offset);
    return buf;
}

void Memory::read(FarPtr p, std::span<uint8_t> out) const {
    for (size_t i = 0; i < out.size(); ++i) out[i] = read8(p + uint16_t(i));
}

void Memory::write(FarPtr p, std::span<const uint8_t> in) {
    for (size_t i = 0; i < in.size(); ++i) write8(p + uint16_t(i), in[i]);
}

std::vector<uint8_t> Memory::read(FarPtr p, uint32_t count) const {
    std::vector<uint8_t> out(count);
    read(p, out);
    return out;
}

std::span<const uint8_t> Memory::run(FarPtr p, uint32_t count) const {
    const uint32_t start = linear(p);
    if (count == 0 || p.offset + count > kSegmentBytes || start + count > kAddressSpace) return {};
    return std::span<const uint8_t>(bytes_).subspan(start, count);
}

std::string Memory::read_dollar_string(FarPtr p) const {
    std::string text;
    for (uint32_t i = 0; i < kSegmentBytes; ++i) {
        char c = char(read8(p + uint16_t(i)));
        if (c == '$') break;
        text.push_back(c);
    }
    return text;
}

std::span<uint8_t> Memory::span(uint32_t linear_start, uint32_t length) {
    if (linear_start > kAddressSpace || length > kAddressSpace - linear_start)
        throw std::out_of_range("memory run beyond 1 MiB");
    return std::span<uint8_t>(bytes_).subspan(linear_start, length);
}

std::span<const uint8_t> Memory::span(uint32_t linear_start, uint32_t length) const {
    if (linear_start > kAddressSpace || length > kAddressSpace - linear_start)
        throw std::out_of_range("memory run beyond 1 MiB");
    return std::span<const uint8_t>(bytes_).subspan(linear_start, length);
}

}  // namespace cpt::platform
