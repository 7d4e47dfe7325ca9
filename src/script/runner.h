// Executes a parsed script on a Host: loads the driver when the script first
// needs it, places far-pointer arguments in host memory, calls the entries and
// prints one line per result, out-value and directive.
#pragma once

#include <cstddef>
#include <ostream>

#include "cptdrv/host/host.h"
#include "cptdrv/script/script.h"

namespace cpt::script {

class Runner {
public:
    // trace: where to describe each platform call the script causes, each
    // after the script line and entry that caused it; null for none.
    Runner(host::Host& host, std::ostream& out, std::ostream* trace);

    // Throws ScriptError naming the step's line when the host cannot carry it out.
    void run(const script::Script& script);
    // One step of `script`, with the same error, for tools that look at the
    // run between steps; then flush() when done.
    void run_step(const script::Script& script, const script::Step& step);
    void flush() { out_.flush(); }

private:
    void execute(const script::Script& script, const script::Step& step);
    void call(const script::Script& script, const script::Step& step);
    void load(uint16_t marker, bool report);
    void print_state();
    void peek(const script::PeekDirective& p);
    // Traces the platform calls made since the last flush as the step's.
    void flush_trace(const script::Script& script, const script::Step& step);
    // The index of the script's last @console step, -1 for none.
    ptrdiff_t last_console(const script::Script& script);

    host::Host& host_;
    std::ostream& out_;
    std::ostream* trace_;
    size_t traced_ = 0;                               // platform calls already traced
    const script::Script* console_script_ = nullptr;  // the script last_console_ is of
    ptrdiff_t last_console_ = -1;
};

}  // namespace cpt::script
