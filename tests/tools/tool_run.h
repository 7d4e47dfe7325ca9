// What the tool tests read back: a file's bytes, and a finished tool run.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cpt::test {

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

}  // namespace cpt::test
