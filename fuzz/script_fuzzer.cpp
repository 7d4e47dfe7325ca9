// libFuzzer target: a script, checked and run as cptdraw runs it. Whatever the
// text, the check refuses it with a ScriptError or passes it, and a script
// that passed runs to its end or stops with a ScriptError naming its line;
// anything else (a crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cpt;
    static const std::vector<uint8_t> image = frame::build_driver_image();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    script::Script script;
    try {
        script = script::parse_script(text, "fuzz.cpt");
    } catch (const script::ScriptError&) {
        return 0;
    }
    platform::SimulatedPc pc;
    host::Host host(pc, image);
    std::ostringstream out;
    try {
        script::Runner(host, out, nullptr).run(script);
    } catch (const script::ScriptError&) {
    }
    return 0;
}
