// Files a tool ships with (the driver image): found beside the tool's own
// executable, as in the build tree, or in the data folder of an installed tree.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cpt::tools {

std::optional<std::filesystem::path> find_data_file(const std::string& name);

}  // namespace cpt::tools
