// The date and time DOS gives a program (2Ah, 2Ch) and stamps its files with.
#pragma once

#include <cstdint>

namespace cpt::dos {

struct DosDateTime {
    uint16_t year = 1990;
    uint8_t month = 1, day = 1;  // 1-based
    uint8_t weekday = 1;         // 0 is Sunday
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The packed forms of a directory entry: year-1980:7 month:4 day:5, and hour:5 minute:6 second/2:5.
constexpr uint16_t packed_date(const DosDateTime& t) {
    return uint16_t(((t.year < 1980 ? 0 : t.year - 1980) << 9) | (t.month << 5) | t.day);
}
constexpr uint16_t packed_time(const DosDateTime& t) {
    return uint16_t((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

class DosClock {
public:
    virtual ~DosClock() = default;
    virtual DosDateTime now() const = 0;
};

// One moment that never moves: Monday 1 January 1990, midnight.
class FixedClock final : public DosClock {
public:
    DosDateTime now() const override { return {}; }
};

}  // namespace cpt::dos
