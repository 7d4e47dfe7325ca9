#include "call_observer.h"

#include "frame/entry_table.h"
#include "platform/far_ptr.h"

namespace cpt::cptdos {

namespace {

// The result as cptdraw prints it for the entry's kind of result.
std::string result_text(const dos::DriverCall& call, const platform::Registers& r) {
    if (call.load) return "load: result=" + std::to_string(r.ax);
    const frame::EntryInfo& e = frame::kEntryTable[size_t(call.slot)];
    switch (e.result) {
    case frame::ResultKind::None: return {};
    case frame::ResultKind::Word: return std::string(e.name) + ": result=" + std::to_string(r.ax);
    case frame::ResultKind::Byte: return std::string(e.name) + ": result=" + std::to_string(r.al());
    case frame::ResultKind::FarPointer: return std::string(e.name) + ": result=" + platform::to_string(platform::FarPtr{r.ax, r.dx});
    }
    return {};
}

}  // namespace

CallObserver::CallObserver(dos::Machine& machine, std::ostream* record, inspect::PixelWatch* watch, bool view)
    : machine_(machine), watch_(watch) {
    if (record) recorder_.emplace(*record, &machine.cpu());
    if (view) run_.emplace(machine.pc().memory().display(), machine.driver());
}

void CallObserver::driver_call(const dos::DriverCall& call, const platform::Memory& memory) {
    ++calls_;
    if (recorder_) recorder_->driver_call(call, memory);
    if (!watch_ && !run_) return;
    label_ = {"call " + std::to_string(calls_), script::script_line(call, memory)};
    if (watch_) watch_->before(memory.display(), machine_.driver().raster->mode);
}

void CallObserver::driver_returned(const dos::DriverCall& call, const platform::Registers& result,
                                   const platform::Memory& memory) {
    if (watch_) watch_->after(memory.display(), [&] { return label_; });
    // The whole display is looked at: the program itself may have drawn since the last call.
    if (!run_) return;
    run_->add(result_text(call, result), memory.display(), machine_.driver());
    labels_.push_back(label_);
}

}  // namespace cpt::cptdos
