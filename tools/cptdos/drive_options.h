// cptdos's options for drive C: (the folder, read-only, the quotas) and the
// list of DOS functions `--help` shows.
#pragma once

#include <filesystem>
#include <string>

#include "command_line.h"
#include "cptdrv/dos/dos_drive.h"
#include "cptdrv/dos/dos_files.h"

namespace cpt::cptdos {

class DriveOptions {
public:
    void declare(tools::CommandLine& cli);
    // The drive of a run of `program` (its own folder unless --drive); throws tools::InputError.
    dos::DosFiles files(const std::filesystem::path& program, const std::filesystem::path& driver) const;

private:
    std::string folder_;
    dos::DriveLimits limits_;
};

// "DOS provided: ..." for --help, from the functions the DOS has.
std::string dos_services_help();

}  // namespace cpt::cptdos
