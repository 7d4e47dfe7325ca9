// cptdos's options for the devices: the input file played at the keyboard
// and mouse (--input), the start of the clock (--clock) and the pace of
// virtual time (--pace); and what --help says of the devices and input files.
#pragma once

#include <string>

#include "command_line.h"
#include "cptdrv/dos/machine.h"

namespace cpt::cptdos {

class DeviceOptions {
public:
    void declare(tools::CommandLine& cli);
    // Reads the input file (throws tools::InputError naming FILE:LINE) into the options.
    void apply(dos::MachineOptions& options) const;
    // Whether the input file is standard input, which then is not the program's.
    bool input_is_stdin() const { return input_ == "-"; }
    bool pace_given() const { return pace_given_; }

private:
    std::string input_;
    uint64_t pace_ = dos::kDefaultInstructionsPerSecond;
    bool pace_given_ = false;
    dos::Moment start_ = dos::kDefaultStart;
};

// The BIOS devices and the input file format, for --help.
extern const char* const kDevicesHelp;

}  // namespace cpt::cptdos
