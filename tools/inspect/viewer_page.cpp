#include "viewer_page.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "viewer_html.h"

namespace cpt::inspect {

namespace {

// The run travels as one gzip stream (the page unpacks it with the browser's
// DecompressionStream) in base64: a little-endian u32 length and the JSON of
// the texts, then the arrays, each starting on a multiple of four bytes, in
// the order the page's unpack() takes them.
class Blob {
public:
    template <typename List>
    void array(const List& v) {
        using T = typename List::value_type;
        static_assert(std::is_integral_v<T>);
        for (const T& x : v)
            for (size_t b = 0; b < sizeof(T); ++b) bytes_.push_back(uint8_t(uint64_t(x) >> (8 * b)));
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

void json_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F || c == '<') {  // '<': no "</script>" can end the page's data early
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

std::string texts_json(const RunRecord& run, std::span<const CallLabel> labels, const std::string& title) {
    std::string j = "{\"title\":";
    json_string(j, title);
    j += ",\"fields\":[";
    for (size_t i = 0; i < run.first_state().size(); ++i) {
        if (i) j += ',';
        json_string(j, run.first_state()[i].name);
    }
    j += "],\"forms\":[";
    for (size_t i = 0; i < run.first_state().size(); ++i) {
        if (i) j += ',';
        j += std::to_string(int(run.first_state()[i].form));
    }
    j += "],\"steps\":[";
    for (size_t i = 0; i < run.size(); ++i) {
        if (i) j += ',';
        j += '[';
        json_string(j, labels[i].where);
        j += ',';
        json_string(j, labels[i].call);
        j += ',';
        json_string(j, run.printed(i));
        j += ']';
    }
    j += "],\"changes\":" + std::to_string(run.changes().offsets.size()) +
         ",\"stateChanges\":" + std::to_string(run.state_field().size()) + "}";
    return j;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    constexpr int kGzipWindow = 15 + 16;  // zlib's way of asking for a gzip header
    constexpr int kMemLevel = 8;
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start zlib");
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END) throw std::runtime_error("zlib could not pack the run");
    return out;
}

std::string base64(const std::vector<uint8_t>& in) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t n = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                           (i + 2 < in.size() ? in[i + 2] : 0);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < in.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string html_escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

void write_viewer_page(std::ostream& out, const RunRecord& run, std::span<const CallLabel> labels,
                       const std::string& title) {
    if (labels.size() != run.size()) throw std::logic_error("a viewer page wants a label for every step");
    const std::string json = texts_json(run, labels, title);
    Blob blob;
    blob.array(std::vector<uint32_t>{uint32_t(json.size())});
    blob.bytes().insert(blob.bytes().end(), json.begin(), json.end());
    while (blob.bytes().size() % 4) blob.bytes().push_back(0);
    blob.array(run.first_display());
    blob.array(run.change_start());
    // Offsets within a step as steps from the one before: rows and runs of bytes
    // then repeat the same few numbers, which gzip packs far better.
    std::vector<uint16_t> steps_between(run.changes().offsets.size());
    for (size_t i = 0; i < run.size(); ++i) {
        uint16_t before = 0;
        for (uint32_t j = run.change_start()[i]; j < run.change_start()[i + 1]; ++j) {
            steps_between[j] = uint16_t(run.changes().offsets[j] - before);
            before = run.changes().offsets[j];
        }
    }
    blob.array(steps_between);
    blob.array(run.changes().xors);
    std::vector<int32_t> first_state;
    for (const script::StateField& f : run.first_state()) first_state.push_back(f.value);
    blob.array(first_state);
    blob.array(run.state_start());
    blob.array(run.state_field());
    blob.array(run.state_xor());

    std::string page = kViewerHtml;
    const std::string shown = html_escaped(title);
    for (size_t at = page.find(kTitleMarker); at != std::string::npos; at = page.find(kTitleMarker, at + shown.size()))
        page.replace(at, std::strlen(kTitleMarker), shown);
    const size_t data_at = page.find(kRunDataMarker);
    if (data_at == std::string::npos) throw std::logic_error("the viewer page has no place for the run");
    out << std::string_view(page).substr(0, data_at) << base64(gzip(blob.bytes()))
        << std::string_view(page).substr(data_at + std::strlen(kRunDataMarker));
}

}  // namespace cpt::inspect
