#include "cptdrv/dos/dos_clock.h"

namespace cpt::dos {

namespace {

constexpr int64_t kHundredthsPerDay = 8'640'000;

int64_t hundredths_of_day(const DosDateTime& t) {
    return ((int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

}  // namespace

int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

DosDateTime date_time_of(int64_t days, int64_t hundredths) {
    int y = 0, m = 0, d = 0;
    civil_from_days(days, y, m, d);
    DosDateTime t;
    t.year = uint16_t(y);
    t.month = uint8_t(m);
    t.day = uint8_t(d);
    t.weekday = uint8_t((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    t.hour = uint8_t(hundredths / 360'000);
    t.minute = uint8_t(hundredths / 6'000 % 60);
    t.second = uint8_t(hundredths / 100 % 60);
    t.hundredths = uint8_t(hundredths % 100);
    return t;
}

DosDateTime AdjustedClock::now() const {
    const DosDateTime base = base_->now();
    if (shift_ == 0) return base;
    const int64_t at =
        days_from_civil(base.year, base.month, base.day) * kHundredthsPerDay + hundredths_of_day(base) + shift_;
    return date_time_of(at / kHundredthsPerDay, at % kHundredthsPerDay);
}

void AdjustedClock::set_date(uint16_t year, uint8_t month, uint8_t day) {
    const DosDateTime t = now();
    shift_ += (days_from_civil(year, month, day) - days_from_civil(t.year, t.month, t.day)) * kHundredthsPerDay;
}

void AdjustedClock::set_time(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths) {
    DosDateTime wanted;
    wanted.hour = hour;
    wanted.minute = minute;
    wanted.second = second;
    wanted.hundredths = hundredths;
    shift_ += hundredths_of_day(wanted) - hundredths_of_day(now());
}

}  // namespace cpt::dos
