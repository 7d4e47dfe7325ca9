// What cptdos watches of the program's driver calls, only when asked: the
// recording (--record), the pixels of --why and the run for --view. Each call
// is labelled "call N" with its recorded script line.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cptdrv/dos/machine.h"
#include "cptdrv/script/recorder.h"
#include "page_recorder.h"
#include "pixel_watch.h"

namespace cpt::cptdos {

class CallObserver final : public dos::DriverCallListener {
public:
    // Any of the three may be absent; the machine's driver gives the state.
    // The page of --view goes to `view` as the calls come, titled `title`.
    CallObserver(dos::Machine& machine, std::ostream* record, inspect::PixelWatch* watch, std::ostream* view,
                 const std::string& title);

    void driver_call(const dos::DriverCall& call, const platform::Memory& memory) override;
    void driver_returned(const dos::DriverCall& call, const platform::Registers& result,
                         const platform::Memory& memory) override;

    // Ends the page of --view. Returns why it holds fewer calls than the
    // program made, or "" when it holds them all.
    std::string finish_view();

private:
    dos::Machine& machine_;
    std::optional<script::ScriptRecorder> recorder_;
    inspect::PixelWatch* watch_;
    std::optional<inspect::PageRecorder> view_;
    std::string view_full_;  // why the page stopped taking calls, once it has
    uint64_t calls_ = 0;
    inspect::CallLabel label_;
};

}  // namespace cpt::cptdos
