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
