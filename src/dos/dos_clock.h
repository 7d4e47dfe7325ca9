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

// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
int64_t days_from_civil(int year, int month, int day);
void civil_from_days(int64_t days, int& year, int& month, int& day);
// The date and time of a day since 1970-01-01 and the hundredths of a second into it.
DosDateTime date_time_of(int64_t days, int64_t hundredths);

// The date and time DOS shows: another clock's, moved by what the program set
// with 2Bh and 2Dh. Time goes on from what was set; the host's clock never changes.
class AdjustedClock final : public DosClock {
public:
    explicit AdjustedClock(const DosClock* base) : base_(base) {}
    DosDateTime now() const override;
    // A new date, the time of day running on; a new time of day, the date kept.
    void set_date(uint16_t year, uint8_t month, uint8_t day);
    void set_time(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths);

private:
    const DosClock* base_;
    int64_t shift_ = 0;  // hundredths of a second
};

}  // namespace cpt::dos
