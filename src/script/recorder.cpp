#include "cptdrv/script/recorder.h"

#include <cstdio>
#include <vector>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/frame/routines.h"
#include "cptdrv/geometry/point_list.h"
#include "cptdrv/script/literals.h"
#include "cptdrv/text/host_strings.h"
#include "cptdrv/text/stroke_text.h"

namespace cpt::script {

namespace {

constexpr int kDrawBitmapSlot = 32;

std::string quoted(const std::vector<uint8_t>& bytes) {
    return quoted_text({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// A NUL-terminated string up to its NUL, but never past the most the driver
// ever reads of one: a string that runs on without a NUL is not recorded to
// the end of its segment. Up to that, the line keeps what the program passed
// (more than max_len allows, too), so a script's recording is the script.
std::vector<uint8_t> cstring(const platform::Memory& m, platform::FarPtr p) {
    std::vector<uint8_t> s;
    const int limit = text::cstring_limit(INT16_MAX);
    for (int i = 0; i < limit; ++i) {
        const uint8_t c = m.read8(p + uint16_t(i));
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

// A length-prefixed string; the empty one followed by FFh is the marker of the
// alternate symbols, which only the byte form keeps.
std::string pstring(const platform::Memory& m, platform::FarPtr p) {
    const uint8_t len = m.read8(p);
    if (len == 0 && m.read8(p + 1) == text::kAltSymbolMarker) return hex_bytes_literal(m.read(p, 2));
    return quoted(m.read(p + 1, len));
}

std::string point_list(const platform::Memory& m, platform::FarPtr p, int16_t count) {
    // Pair 0 always; then pairs up to the count, ending at (and including) a (0, 0) pair.
    std::string s = "[";
    const int pairs = count < 1 ? 1 : (count > geometry::kMaxPointCount ? geometry::kMaxPointCount : count);
    for (int j = 0; j < pairs; ++j) {
        const int16_t x = int16_t(m.read16(p + uint16_t(4 * j)));
        const int16_t y = int16_t(m.read16(p + uint16_t(4 * j + 2)));
        if (j) s += ",";
        s += std::to_string(x) + "," + std::to_string(y);
        if (j > 0 && x == 0 && y == 0) break;
    }
    return s + "]";
}

// Bytes of a host bitmap as draw_bitmap reads them: the transformed source, or rows of bytes.
uint32_t bitmap_bytes(const std::vector<uint16_t>& words) {
    const uint32_t rows = words[0], bytes_per_row = words[1];
    const uint32_t src_last_x = words[4], src_last_y = words[5], transform = words[6];
    const uint32_t n = transform ? (src_last_y + 1) * (src_last_x / 8 + 1) : rows * bytes_per_row;
    return n > 0xFFFF ? 0xFFFF : n;
}

}  // namespace

std::string script_line(const dos::DriverCall& call, const platform::Memory& m) {
    if (call.load) {
        uint16_t cursor = 4;  // the load routine's one argument, a far pointer
        const platform::FarPtr request = frame::read_arg<platform::FarPtr>(m, call.args, cursor);
        char buf[24];
        std::snprintf(buf, sizeof buf, "@load 0x%04X", m.read16(request + frame::kRequestHostMarker));
        return buf;
    }
    const frame::EntryInfo& e = frame::kEntryTable[size_t(call.slot)];
    uint16_t cursor = e.arg_bytes;  // arguments are read first to last, as the driver reads them
    std::string line(e.name);
    std::vector<platform::FarPtr> pointers;
    std::vector<uint16_t> words;  // the word arguments after a pointer, for sizes
    std::vector<std::string> parts;
    for (char kind : e.args) {
        if (kind == 'u' || kind == 's') {
            const uint16_t w = frame::read_arg<uint16_t>(m, call.args, cursor);
            words.push_back(w);
            parts.push_back(kind == 's' ? std::to_string(int16_t(w)) : std::to_string(w));
            continue;
        }
        const platform::FarPtr p = frame::read_arg<platform::FarPtr>(m, call.args, cursor);
        switch (kind) {
        case 'c': parts.push_back(quoted(cstring(m, p))); break;
        case 'p': parts.push_back(pstring(m, p)); break;
        case 'l': parts.push_back(point_list(m, p, int16_t(words.empty() ? 0 : words.back()))); break;
        case 'x':
            pointers.push_back(p);
            parts.emplace_back();  // filled in once the sizes that follow are known
            break;
        default: parts.push_back("_"); break;
        }
    }
    if (call.slot == kDrawBitmapSlot && !pointers.empty() && words.size() >= 7)
        parts[0] = hex_bytes_literal(m.read(pointers[0], bitmap_bytes(words)));
    for (const std::string& p : parts) line += " " + p;
    return line;
}

void ScriptRecorder::driver_call(const dos::DriverCall& call, const platform::Memory& memory) {
    const std::string line = script_line(call, memory);
    out_ << line << '\n';
    if (charged_) charged_->charge(line.size() + 1);
}

}  // namespace cpt::script
