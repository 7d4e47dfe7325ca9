// `--expect REF` and `--diff FILE.png`: the final display against a reference
// picture, as cptdraw and cptdos check it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "picture.h"

namespace cpt::tools {

struct Expectation {
    std::string reference_path;
    Picture reference;
    std::string diff_path;  // empty: no picture of the difference
};

// Reads the reference up front, so that a bad one stops the tool before it runs
// anything. Throws std::runtime_error "PATH: reason".
Expectation load_expectation(const std::string& reference_path, const std::string& diff_path, bool paper);

// Prints the one-line summary, writes the difference picture (output first,
// reference second) and tells whether the display matches.
bool check_expectation(const Expectation& e, std::span<const uint8_t> display, std::ostream& out);

}  // namespace cpt::tools
