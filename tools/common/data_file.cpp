#include "data_file.h"

namespace cpt::tools {

std::optional<std::filesystem::path> find_data_file(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const fs::path folder = executable.parent_path();
    // CPT_DATA_FROM_BIN: the installed data folder relative to the installed tools.
    for (const fs::path& candidate : {folder / name, folder / CPT_DATA_FROM_BIN / name})
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    return std::nullopt;
}

}  // namespace cpt::tools
