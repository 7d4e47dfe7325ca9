// What cptdos watches of the program's driver calls, only when asked: the
// recording (--record), the pixels of --why and the run for --view. Each call
// is labelled "call N" with its recorded script line.
#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <ostream>

#include "dos/machine.h"
#include "pixel_watch.h"
#include "run_record.h"
#include "script/recorder.h"

namespace cpt::cptdos {

class CallObserver final : public dos::DriverCallListener {
public:
    // Any of the three may be absent; the machine's driver gives the state.
    CallObserver(dos::Machine& machine, std::ostream* record, inspect::PixelWatch* watch, bool view);

    void driver_call(const dos::DriverCall& call, const platform::Memory& memory) override;
    void driver_returned(const dos::DriverCall& call, const platform::Registers& result,
                         const platform::Memory& memory) override;

    // The run for --view, with a label for each call; null unless asked for.
    const inspect::RunRecord* run() const { return run_ ? &*run_ : nullptr; }
    const std::vector<inspect::CallLabel>& labels() const { return labels_; }

private:
    dos::Machine& machine_;
    std::optional<script::ScriptRecorder> recorder_;
    inspect::PixelWatch* watch_;
    std::optional<inspect::RunRecord> run_;
    uint64_t calls_ = 0;
    inspect::CallLabel label_;
    std::vector<inspect::CallLabel> labels_;
};

}  // namespace cpt::cptdos
