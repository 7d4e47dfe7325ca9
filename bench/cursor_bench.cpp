// 10,000 cursor moves of each kind, beside a replay of the display writes
// they make: for the arrow, each covered byte written back from the
// save-under and then combined with the arrow's masks shifted to its pixel
// position (replayed as byte = (byte AND a) OR o, a write-back being a 0 and
// the saved byte); for the crosshair, the XOR writes of the old bars and then
// the new ones. Both sides are checked to leave the same bytes before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "cptdrv/text/cursor_entries.h"
#include "cptdrv/text/cursor_shape.h"

namespace {

using namespace cpt;
using bench::ByteWrite;

constexpr int kMoves = 10000;
constexpr int16_t kHalfLength = 10;

struct Point {
    int16_t x, y;
};

// Positions where the whole cursor lies on the display; the arrow also gets
// the rows where it is cut at the bottom.
std::vector<Point> positions(int x_lo, int x_hi, int y_lo, int y_hi) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> x(x_lo, x_hi), y(y_lo, y_hi);
    std::vector<Point> v;
    for (int i = 0; i < kMoves; ++i) v.push_back({int16_t(x(rng)), int16_t(y(rng))});
    return v;
}
const std::vector<Point>& arrow_moves() {
    static const std::vector<Point> v = positions(0, raster::kMaxX - 7, 0, raster::kMaxY - 1);
    return v;
}
const std::vector<Point>& crosshair_moves() {
    static const std::vector<Point> v =
        positions(kHalfLength, raster::kMaxX - kHalfLength, kHalfLength, raster::kMaxY - kHalfLength);
    return v;
}

// The moves, then the cursor taken off, so every run starts from the same display.
void move(driver::Driver& d, const std::vector<Point>& moves) {
    for (const Point& p : moves) text::place_cursor(d, 1, p.x, p.y);
    text::place_cursor(d, 0, 0, 0);
}

struct MaskedWrite {
    uint16_t offset;
    uint8_t and_mask, or_mask;
};

// The writes of the moves and of the final taking off, and how many come
// before that taking off.
template <typename Write>
struct Writes {
    std::vector<Write> all;
    size_t shown = 0;
};

// The arrow's writes, worked out on a copy of the display so that the
// write-backs carry the bytes that were there.
Writes<MaskedWrite> arrow_writes(const std::vector<Point>& moves, const uint8_t* display) {
    std::vector<uint8_t> shadow(display, display + raster::kDisplayBytes);
    std::vector<MaskedWrite> out, saved;
    const auto write = [&](uint16_t offset, uint8_t a, uint8_t o) {
        out.push_back({offset, a, o});
        shadow[offset] = uint8_t((shadow[offset] & a) | o);
    };
    for (const Point& p : moves) {
        for (const MaskedWrite& s : saved) write(s.offset, 0, s.or_mask);
        saved.clear();
        const int rows = p.y < raster::kMaxY - 15 ? 15 : raster::kMaxY - p.y;
        const unsigned s = unsigned(p.x) & 7;
        for (int r = 0; r < rows; ++r) {
            const uint8_t a = text::kCursorShape.and_mask[size_t(r)], o = text::kCursorShape.or_mask[size_t(r)];
            const uint16_t at = raster::screen_address(uint16_t(p.x), uint16_t(p.y + r)).offset;
            if (s == 0) {
                saved.push_back({at, 0, shadow[at]});
                write(at, a, o);
                continue;
            }
            const uint16_t next = uint16_t(at + 1);
            saved.push_back({at, 0, shadow[at]});
            saved.push_back({next, 0, shadow[next]});
            write(at, uint8_t((0xFF << (8 - s)) | (a >> s)), uint8_t(o >> s));
            write(next, uint8_t((a << (8 - s)) | (0xFF >> s)), uint8_t(o << (8 - s)));
        }
    }
    const size_t shown = out.size();
    for (const MaskedWrite& s : saved) write(s.offset, 0, s.or_mask);
    return {out, shown};
}

void replay_masked(uint8_t* display, const std::vector<MaskedWrite>& writes) {
    for (const MaskedWrite& w : writes) display[w.offset] = uint8_t((display[w.offset] & w.and_mask) | w.or_mask);
}

// One crosshair's writes: the vertical bar, then the horizontal one.
void crosshair_writes(std::vector<ByteWrite>& out, Point p) {
    for (int y = p.y - kHalfLength; y <= p.y + kHalfLength; ++y) out.push_back(bench::pixel_write(p.x, y));
    for (const ByteWrite& w : bench::span_bytes(p.x - kHalfLength, p.x + kHalfLength, p.y)) out.push_back(w);
}

Writes<ByteWrite> crosshair_writes(const std::vector<Point>& moves) {
    std::vector<ByteWrite> out;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i != 0) crosshair_writes(out, moves[i - 1]);
        crosshair_writes(out, moves[i]);
    }
    const size_t shown = out.size();
    crosshair_writes(out, moves.back());
    return {out, shown};
}

void replay_xor(uint8_t* display, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) display[w.offset] ^= w.mask;
}

// An opened driver over a patterned display, so that the arrow's cleared and
// kept pixels both show; the crosshair kind when asked.
struct CursorBench {
    explicit CursorBench(bool crosshair) {
        for (size_t i = 0; i < raster::kDisplayBytes; ++i) open.display_bytes()[i] = uint8_t(i * 7 + (i >> 8));
        if (crosshair) text::set_cursor_style(d(), 1, kHalfLength);
    }
    driver::Driver& d() { return open.driver(); }
    bench::OpenDriver open;
};

// Whether the writes up to the last move, replayed on the starting display,
// give what the moves drew; the taking off must then give the start again.
template <typename Write>
bool replay_matches(bool crosshair, const std::vector<Point>& moves, const Writes<Write>& w,
                    void (*replay)(uint8_t*, const std::vector<Write>&)) {
    CursorBench b(crosshair);
    uint8_t* display = b.open.display_bytes();
    const std::vector<uint8_t> start(display, display + raster::kDisplayBytes);
    for (const Point& p : moves) text::place_cursor(b.d(), 1, p.x, p.y);
    const std::vector<uint8_t> drawn(display, display + raster::kDisplayBytes);
    std::memcpy(display, start.data(), start.size());
    replay(display, {w.all.begin(), w.all.begin() + long(w.shown)});
    const bool shown_same = std::memcmp(drawn.data(), display, drawn.size()) == 0;
    replay(display, {w.all.begin() + long(w.shown), w.all.end()});
    return shown_same && std::memcmp(start.data(), display, start.size()) == 0;
}

void BM_cursor(benchmark::State& state, bool crosshair) {
    CursorBench b(crosshair);
    const std::vector<Point>& moves = crosshair ? crosshair_moves() : arrow_moves();
    for (auto _ : state) {
        move(b.d(), moves);
        benchmark::ClobberMemory();
    }
}

template <typename Write>
void timed_replay(benchmark::State& state, bool crosshair, const std::vector<Point>& moves,
                  Writes<Write> (*writes_of)(const std::vector<Point>&, const uint8_t*),
                  void (*replay)(uint8_t*, const std::vector<Write>&)) {
    CursorBench b(crosshair);
    uint8_t* display = b.open.display_bytes();
    const Writes<Write> w = writes_of(moves, display);
    if (!replay_matches(crosshair, moves, w, replay)) {
        state.SkipWithError("recorded writes differ from what the driver draws");
        return;
    }
    for (auto _ : state) {
        replay(display, w.all);
        benchmark::ClobberMemory();
    }
    state.counters["writes"] = double(w.all.size());
}

Writes<ByteWrite> bar_writes(const std::vector<Point>& moves, const uint8_t*) { return crosshair_writes(moves); }

void BM_cursor_reference(benchmark::State& state, bool crosshair) {
    if (crosshair) timed_replay(state, true, crosshair_moves(), &bar_writes, &replay_xor);
    else timed_replay(state, false, arrow_moves(), &arrow_writes, &replay_masked);
}

BENCHMARK_CAPTURE(BM_cursor, arrow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_cursor_reference, arrow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_cursor, crosshair, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_cursor_reference, crosshair, true)->Unit(benchmark::kMicrosecond);

}  // namespace
