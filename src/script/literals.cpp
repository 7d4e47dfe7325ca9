#include "cptdrv/script/literals.h"

#include <cstdio>

namespace cpt::script {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Anything beyond this is out of every range a script uses; stop before int64 overflows.
constexpr int64_t kSaturate = int64_t(1) << 40;

}  // namespace

std::optional<int64_t> parse_integer(std::string_view token) {
    bool negative = false;
    if (!token.empty() && token[0] == '-') {
        negative = true;
        token.remove_prefix(1);
    }
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        base = 16;
        token.remove_prefix(2);
    }
    if (token.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : token) {
        const int d = hex_digit(c);
        if (d < 0 || d >= base) return std::nullopt;
        value = value * base + d;
        if (value > kSaturate) value = kSaturate;
    }
    return negative ? -value : value;
}

std::optional<uint16_t> parse_hex_word(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    uint16_t value = 0;
    for (char c : digits) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        value = uint16_t(value << 4 | d);
    }
    return value;
}

std::optional<std::string> append_hex_bytes(std::string_view digits, std::vector<uint8_t>& out) {
    if (digits.size() % 2 != 0) return "odd number of hex digits";
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int hi = hex_digit(digits[i]), lo = hex_digit(digits[i + 1]);
        if (hi < 0 || lo < 0) return "not a hex digit in '" + std::string(digits.substr(i, 2)) + "'";
        out.push_back(uint8_t(hi << 4 | lo));
    }
    return std::nullopt;
}

std::optional<std::string> append_unescaped(std::string_view body, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            out.push_back(uint8_t(c));
            continue;
        }
        if (++i == body.size()) return "string ends in a lone backslash";
        switch (body[i]) {
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x': {
            const int hi = i + 1 < body.size() ? hex_digit(body[i + 1]) : -1;
            const int lo = i + 2 < body.size() ? hex_digit(body[i + 2]) : -1;
            if (hi < 0 || lo < 0) return "\\x needs two hex digits";
            out.push_back(uint8_t(hi << 4 | lo));
            i += 2;
            break;
        }
        default: return std::string("unknown escape \\") + body[i];
        }
    }
    return std::nullopt;
}

std::string escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            }
        }
    }
    return out;
}

std::string quoted_text(std::string_view text) { return '"' + escape_text(text) + '"'; }

std::string hex_bytes_literal(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "bytes:";
    out.reserve(out.size() + 2 * bytes.size());
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string hex4(uint16_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", value);
    return buf;
}

}  // namespace cpt::script
