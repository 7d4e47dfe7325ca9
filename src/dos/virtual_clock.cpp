#include "cptdrv/dos/virtual_clock.h"

#include <cstdio>
#include <ctime>

namespace cpt::dos {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int64_t kSecondsPerDay = 86'400;

bool valid(const Moment& t) {
    if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    int y = 0, m = 0, d = 0;
    civil_from_days(days_from_civil(t.year, t.month, 1) + t.day - 1, y, m, d);
    return m == t.month && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

}  // namespace

std::optional<Moment> parse_moment(const std::string& text) {
    Moment t{};
    t.hour = t.minute = t.second = 0;
    char sep = 0;
    int used = 0;
    const char* s = text.c_str();
    auto digits_only = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    };
    // Fixed widths, so that "1990-1-1" or "+1990" are refused rather than guessed at.
    if (text.size() < 10 || !digits_only(0, 4) || s[4] != '-' || !digits_only(5, 7) || s[7] != '-' ||
        !digits_only(8, 10))
        return std::nullopt;
    std::sscanf(s, "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &used);
    if (text.size() > 10) {
        sep = s[10];
        if ((sep != 'T' && sep != ' ') || text.size() < 16 || !digits_only(11, 13) || s[13] != ':' ||
            !digits_only(14, 16))
            return std::nullopt;
        std::sscanf(s + 11, "%2d:%2d", &t.hour, &t.minute);
        if (text.size() > 16) {
            if (text.size() != 19 || s[16] != ':' || !digits_only(17, 19)) return std::nullopt;
            std::sscanf(s + 17, "%2d", &t.second);
        }
    }
    if (!valid(t)) return std::nullopt;
    return t;
}

Moment host_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Moment t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    if (!valid(t)) t = kDefaultStart;  // a host clock outside what DOS can show
    return t;
}

VirtualClock::VirtualClock(uint64_t instructions_per_second, Moment start)
    : rate_(instructions_per_second ? instructions_per_second : 1), start_(start) {}

uint64_t VirtualClock::now_us() const { return uint64_t(Wide(now_) * 1'000'000 / rate_); }

uint64_t VirtualClock::from_ms(uint64_t ms) const { return uint64_t((Wide(ms) * rate_ + 999) / 1000); }

uint64_t VirtualClock::to_ms(uint64_t instant) const { return uint64_t(Wide(instant) * 1000 / rate_); }

uint64_t VirtualClock::tick_instant(uint64_t n) const {
    return uint64_t((Wide(n) * kTimerDivisor * rate_ + kTimerHz - 1) / kTimerHz);
}

uint64_t VirtualClock::ticks_by(uint64_t instant) const {
    return uint64_t(Wide(instant) * kTimerHz / (Wide(kTimerDivisor) * rate_));
}

uint32_t VirtualClock::start_ticks() const {
    const uint64_t seconds = uint64_t(start_.hour) * 3600 + uint64_t(start_.minute) * 60 + uint64_t(start_.second);
    return uint32_t(seconds * kTimerHz / kTimerDivisor);
}

DosDateTime VirtualClock::now_date_time() const {
    const uint64_t centis = uint64_t(Wide(now_) * 100 / rate_);
    const int64_t start_seconds = int64_t(start_.hour) * 3600 + start_.minute * 60 + start_.second;
    const int64_t total = start_seconds + int64_t(centis / 100);
    const int64_t days = days_from_civil(start_.year, start_.month, start_.day) + total / kSecondsPerDay;
    return date_time_of(days, total % kSecondsPerDay * 100 + int64_t(centis % 100));
}

}  // namespace cpt::dos
