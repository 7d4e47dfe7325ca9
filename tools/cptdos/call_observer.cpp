#include "call_observer.h"

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/platform/far_ptr.h"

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
    case frame::ResultKind::FarPointer:
        return std::string(e.name) + ": result=" + platform::to_string(platform::FarPtr{r.ax, r.dx});
    }
    return {};
}

}  // namespace

CallObserver::CallObserver(dos::Machine& machine, std::ostream* record, inspect::PixelWatch* watch, std::ostream* view,
                           const std::string& title)
    : machine_(machine), watch_(watch) {
    if (record) recorder_.emplace(*record, &machine.cpu());
    if (view) view_.emplace(*view, title, machine.pc().memory().display(), machine.driver());
}

void CallObserver::driver_call(const dos::DriverCall& call, const platform::Memory& memory) {
    ++calls_;
    if (recorder_) recorder_->driver_call(call, memory);
    if (!watch_ && !(view_ && view_full_.empty())) return;
    label_ = {"call " + std::to_string(calls_), script::script_line(call, memory)};
    if (watch_) watch_->before(memory.display(), machine_.driver().raster->mode);
}

void CallObserver::driver_returned(const dos::DriverCall& call, const platform::Registers& result,
                                   const platform::Memory& memory) {
    if (watch_) watch_->after(memory.display(), [&] { return label_; });
    // The whole display is looked at: the program itself may have drawn since the last call.
    if (!view_ || !view_full_.empty()) return;
    // A page that is full takes no more calls; the program runs on.
    if (!view_->room()) {
        view_full_ = view_->full_message();
        return;
    }
    view_->add(result_text(call, result), label_, memory.display(), machine_.driver());
}

std::string CallObserver::finish_view() {
    if (view_) view_->finish();
    return view_full_;
}

}  // namespace cpt::cptdos
