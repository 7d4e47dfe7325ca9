// cptimage: writes the driver image CPT9000.DRV.
#include <string>
#include <vector>

#include "command_line.h"
#include "cptdrv/frame/driver_image.h"
#include "output_files.h"
#include "tool_main.h"

namespace {

using namespace cpt;

int run_cptimage(int argc, char** argv) {
    tools::CommandLine cli("cptimage", "FILE",
                           "Writes the CPT-9000 driver image (an MZ executable) to FILE, - for standard output.\n");
    cli.example("cptimage CPT9000.DRV", "the image a DOS program loads as an overlay");
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.size() != 1) throw tools::UsageError(operands.empty() ? "no FILE given" : "more than one FILE given");
    tools::OutputFiles files;
    std::ostream& out = files.add(operands[0], tools::Content::Binary);
    const std::vector<uint8_t> image = frame::build_driver_image();
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    files.commit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptimage", [&] { return run_cptimage(argc, argv); });
}
