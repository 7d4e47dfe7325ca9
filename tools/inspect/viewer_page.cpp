#include "viewer_page.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "picture.h"
#include "viewer_html.h"

namespace cpt::inspect {

namespace {

// The run travels as one gzip stream (the page unpacks it with the browser's
// DecompressionStream) in base64. It is the run's start, then its chunks to
// the end of the stream. The start: a little-endian u32 length and the JSON
// of the title and the state fields' names and forms, then the first display
// and the first state. A chunk: a u32 length and the JSON of its steps'
// texts and of its array sizes, then its arrays, with starts counted from the
// chunk's first change. Each part starts on a multiple of four bytes, in the
// order the page's unpack() takes them.
class Blob {
public:
    template <typename List>
    void array(const List& v) {
        using T = typename List::value_type;
        static_assert(std::is_integral_v<T>);
        for (const T& x : v)
            for (size_t b = 0; b < sizeof(T); ++b) bytes_.push_back(uint8_t(uint64_t(x) >> (8 * b)));
        align();
    }
    void json(const std::string& j) {
        array(std::vector<uint32_t>{uint32_t(j.size())});
        bytes_.insert(bytes_.end(), j.begin(), j.end());
        align();
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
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

std::string start_json(const script::StateFields& state, const std::string& title) {
    std::string j = "{\"title\":";
    json_string(j, title);
    j += ",\"fields\":[";
    for (size_t i = 0; i < state.size(); ++i) {
        if (i) j += ',';
        json_string(j, state[i].name);
    }
    j += "],\"forms\":[";
    for (size_t i = 0; i < state.size(); ++i) {
        if (i) j += ',';
        j += std::to_string(int(state[i].form));
    }
    return j + "]}";
}

std::string chunk_json(const RunRecord& run, std::span<const CallLabel> labels) {
    std::string j = "{\"steps\":[";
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

// gzip, then base64, straight into the page: bytes in, text out, a window's worth held.
class ViewerPage::Packer {
public:
    explicit Packer(std::ostream& out) : out_(out) {
        constexpr int kGzipWindow = 15 + 16;  // zlib's way of asking for a gzip header
        constexpr int kMemLevel = 8;
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("cannot start zlib");
    }
    ~Packer() { deflateEnd(&z_); }

    void pack(const std::vector<uint8_t>& in) { deflate_all(in.data(), in.size(), Z_NO_FLUSH); }
    void finish() {
        deflate_all(nullptr, 0, Z_FINISH);
        if (carried_ > 0) encode(carry_, carried_);
        carried_ = 0;
    }

private:
    void deflate_all(const uint8_t* in, size_t n, int flush) {
        z_.next_in = const_cast<Bytef*>(in);
        z_.avail_in = uInt(n);
        for (;;) {
            z_.next_out = packed_;
            z_.avail_out = sizeof packed_;
            const int r = deflate(&z_, flush);
            if (r == Z_STREAM_ERROR) throw std::runtime_error("zlib could not pack the run");
            base64(packed_, sizeof packed_ - z_.avail_out);
            if (flush == Z_FINISH ? r == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return;
        }
    }
    // Whole groups of three bytes now; up to two wait for the next bytes.
    void base64(const uint8_t* p, size_t n) {
        while (n > 0 && carried_ > 0 && carried_ < 3) {
            carry_[carried_++] = *p++;
            --n;
        }
        if (carried_ == 3) {
            encode(carry_, 3);
            carried_ = 0;
        }
        const size_t whole = n / 3 * 3;
        encode(p, whole);
        for (size_t i = whole; i < n; ++i) carry_[carried_++] = p[i];
    }
    void encode(const uint8_t* in, size_t n) {
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        text_.clear();
        for (size_t i = 0; i < n; i += 3) {
            const uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < n ? in[i + 1] << 8 : 0) | (i + 2 < n ? in[i + 2] : 0);
            text_ += kDigits[v >> 18 & 63];
            text_ += kDigits[v >> 12 & 63];
            text_ += i + 1 < n ? kDigits[v >> 6 & 63] : '=';
            text_ += i + 2 < n ? kDigits[v & 63] : '=';
        }
        out_ << text_;
    }

    std::ostream& out_;
    z_stream z_{};
    uint8_t packed_[1 << 16];
    uint8_t carry_[3];
    size_t carried_ = 0;
    std::string text_;
};

ViewerPage::ViewerPage(std::ostream& out, const std::string& title, std::span<const uint8_t> display,
                       const script::StateFields& state)
    : out_(out), packer_(std::make_unique<Packer>(out)) {
    std::string page = kViewerHtml;
    const std::string shown = html_escaped(title);
    for (size_t at = page.find(kTitleMarker); at != std::string::npos; at = page.find(kTitleMarker, at + shown.size()))
        page.replace(at, std::strlen(kTitleMarker), shown);
    const size_t data_at = page.find(kRunDataMarker);
    if (data_at == std::string::npos) throw std::logic_error("the viewer page has no place for the run");
    out_ << std::string_view(page).substr(0, data_at);
    tail_ = page.substr(data_at + std::strlen(kRunDataMarker));

    Blob blob;
    blob.json(start_json(state, title));
    blob.array(display.first(tools::kPictureBytes));  // the rows of the picture, not the rest of the segment
    std::vector<int32_t> values;
    for (const script::StateField& f : state) values.push_back(f.value);
    blob.array(values);
    packer_->pack(blob.bytes());
}

ViewerPage::~ViewerPage() = default;

void ViewerPage::add(const RunRecord& run, std::span<const CallLabel> labels) {
    if (labels.size() != run.size()) throw std::logic_error("a viewer page wants a label for every step");
    if (run.size() == 0) return;
    Blob blob;
    blob.json(chunk_json(run, labels));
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
    blob.array(run.state_start());
    blob.array(run.state_field());
    blob.array(run.state_xor());
    packer_->pack(blob.bytes());
}

void ViewerPage::finish() {
    packer_->finish();
    out_ << tail_;
}

void write_viewer_page(std::ostream& out, const RunRecord& run, std::span<const CallLabel> labels,
                       const std::string& title) {
    ViewerPage page(out, title, run.first_display(), run.first_state());
    page.add(run, labels);
    page.finish();
}

}  // namespace cpt::inspect
