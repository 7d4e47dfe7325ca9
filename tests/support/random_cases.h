// Random test cases, each drawn from a generator seeded by the suite's seed and
// the case's own number, so that the numbers a case draws do not depend on the
// cases before it. A failing case is traced as "random case N"; run with
// CPT_RANDOM_CASE=N to run case N alone (with whatever the test draws before
// its cases from the suite's seed, as in the full run).
//
//     RandomCases cases(2027, 1500);
//     std::mt19937& rng = cases.rng();  // the suite's seed until the first case
//     ... set-up drawn from rng ...
//     while (cases.next()) {
//         const int n = cases.number();
//         ... one case, drawn from rng ...
//     }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace cpt::test {

class RandomCases {
public:
    RandomCases(uint32_t suite_seed, int count) : seed_(suite_seed), count_(count), rng_(suite_seed) {
        if (const char* only = std::getenv("CPT_RANDOM_CASE")) only_ = std::atoi(only);
    }

    std::mt19937& rng() { return rng_; }
    int number() const { return number_; }

    // Moves to the next case to run, reseeding the generator: false after the last.
    bool next() {
        trace_.reset();
        do {
            ++number_;
        } while (number_ < count_ && only_ && *only_ != number_);
        if (number_ >= count_) return false;
        std::seed_seq seq{seed_, uint32_t(number_)};
        rng_.seed(seq);
        trace_.emplace(__FILE__, __LINE__,
                       "random case " + std::to_string(number_) + " of seed " + std::to_string(seed_) +
                           " (CPT_RANDOM_CASE=" + std::to_string(number_) + " runs it alone)");
        return true;
    }

private:
    uint32_t seed_;
    int count_;
    int number_ = -1;
    std::optional<int> only_;
    std::mt19937 rng_;
    std::optional<testing::ScopedTrace> trace_;
};

}  // namespace cpt::test
