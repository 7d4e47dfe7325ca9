#include "drive_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cptdrv/dos/dos_pc.h"
#include "tool_main.h"

namespace cpt::cptdos {

void DriveOptions::declare(tools::CommandLine& cli) {
    cli.value("--drive", "DIR",
              "the folder that is drive C: (default: PROGRAM's folder); the\n"
              "program reaches nothing outside it",
              folder_)
        .value("--write-dir", "DIR", "the older name of --drive", folder_)
        .flag("--read-only", "the program may read drive C: but change nothing there", limits_.read_only)
        .value("--max-write-bytes", "N",
               "bytes by which the program may grow files, gaps left by a seek\n"
               "included (default " +
                   std::to_string(dos::kDefaultMaxWriteBytes) + "); past it a write is short",
               [this](const std::string& v) {
                   limits_.max_write_bytes = tools::parse_count("--max-write-bytes", v, 0, uint64_t(1) << 40);
               })
        .value("--max-new-files", "N",
               "files and folders the program may create (default " + std::to_string(dos::kDefaultMaxNewEntries) +
                   ");\npast it DOS answers access denied",
               [this](const std::string& v) {
                   limits_.max_new_entries = uint32_t(tools::parse_count("--max-new-files", v, 0, UINT32_MAX));
               });
}

dos::DosFiles DriveOptions::files(const std::filesystem::path& program, const std::filesystem::path& driver) const {
    const std::filesystem::path folder = folder_.empty() ? program.parent_path() : std::filesystem::path(folder_);
    const std::string shown = folder_.empty() ? folder.string() : folder_;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        const bool exists = std::filesystem::exists(folder, ec);
        throw tools::InputError(shown, std::strerror(exists ? ENOTDIR : ENOENT));
    }
    try {
        return dos::DosFiles(folder, driver, limits_);
    } catch (const std::runtime_error& e) {
        throw tools::InputError(shown, e.what());
    }
}

std::string dos_services_help() {
    std::string text = "DOS provided: int 20h; int 21h";
    size_t line = text.size();
    for (const dos::DosServiceName& s : dos::DosPc::services()) {
        char number[8];
        std::snprintf(number, sizeof number, "%02Xh", s.function);
        const std::string item = std::string(" ") + number + " " + s.name + ",";
        if (line + item.size() > 78) {
            text += "\n ";
            line = 1;
        }
        text += item;
        line += item.size();
    }
    text.back() = '.';
    return text + "\n";
}

}  // namespace cpt::cptdos
