#include "cptdrv/session/session.h"

#include <cptdrv/version.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/host/host.h"
#include "cptdrv/picture/image_writers.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"

namespace cptdrv {

struct Session::State {
    cpt::platform::SimulatedPc pc;
    cpt::host::Host host{pc, cpt::frame::build_driver_image()};
};

namespace {

ScriptError script_error(const cpt::script::ScriptError& e) { return {e.what(), e.line(), e.message()}; }

template <typename Write>
void write_file(const std::string& path, Write write) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
    write(out);
    out.close();
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

}  // namespace

Session::Session() : state_(std::make_unique<State>()) {}
Session::~Session() = default;

std::string Session::run(std::string_view text, std::string_view name) {
    std::ostringstream printed;
    try {
        const cpt::script::Script script = cpt::script::parse_script(text, name);
        cpt::script::Runner runner(state_->host, printed, nullptr);
        runner.run(script);
        runner.flush();
    } catch (const cpt::script::ScriptError& e) {
        state_->pc.clear_calls();
        throw script_error(e);
    }
    // Nothing here reads the log of platform calls: keep a long session's memory flat.
    state_->pc.clear_calls();
    state_->pc.clear_console();
    return printed.str();
}

CallResult Session::call(std::string_view entry, std::span<const uint16_t> words) {
    const std::optional<int> slot = cpt::frame::slot_by_name(entry);
    if (!slot) throw std::invalid_argument("no entry is named '" + std::string(entry) + "'");
    const cpt::frame::EntryInfo& e = cpt::frame::kEntryTable[size_t(*slot)];

    size_t wanted = 0;
    for (const char kind : e.args) {
        const cpt::script::ArgumentForm form = cpt::script::argument_form(kind);
        if (form == cpt::script::ArgumentForm::Data)
            throw std::invalid_argument(std::string(entry) +
                                        " takes a string, bytes or a point list: call it through run()");
        wanted += form == cpt::script::ArgumentForm::Word;
    }
    if (words.size() != wanted)
        throw std::invalid_argument(std::string(entry) + " takes " + std::to_string(wanted) + " words, not " +
                                    std::to_string(words.size()));

    cpt::host::Host& host = state_->host;
    if (!host.loaded()) host.load(cpt::frame::kQuietHostMarker);
    host.release_arguments();
    // In the host's order; a far pointer as its segment, then its offset.
    std::vector<uint16_t> pushed;
    std::vector<std::pair<cpt::platform::FarPtr, uint16_t>> outs;
    size_t next = 0;
    for (const char kind : e.args) {
        if (cpt::script::argument_form(kind) == cpt::script::ArgumentForm::Word) {
            pushed.push_back(words[next++]);
            continue;
        }
        const uint16_t bytes = cpt::script::out_pointer_bytes(kind);
        const cpt::platform::FarPtr p = host.reserve(bytes);
        outs.emplace_back(p, bytes);
        pushed.push_back(p.segment);
        pushed.push_back(p.offset);
    }

    const cpt::host::CallResult r = host.call(*slot, pushed);
    CallResult result{r.ax, r.dx, {}};
    for (const auto& [p, bytes] : outs) {
        std::vector<uint8_t> out(bytes);
        for (uint16_t k = 0; k < bytes; ++k) out[k] = state_->pc.memory().read8(p + k);
        result.outs.push_back(std::move(out));
    }
    state_->pc.clear_calls();
    return result;
}

std::string version() {
    return std::to_string(CPTDRV_VERSION_MAJOR) + "." + std::to_string(CPTDRV_VERSION_MINOR) + "." +
           std::to_string(CPTDRV_VERSION_PATCH);
}

std::span<const uint8_t> Session::display() const { return state_->pc.memory().display(); }

void Session::write_png(const std::string& path, bool paper) const {
    write_file(path, [&](std::ostream& out) { cpt::picture::write_png(out, display(), paper); });
}

void Session::write_pbm(const std::string& path) const {
    write_file(path, [&](std::ostream& out) { cpt::picture::write_pbm(out, display()); });
}

}  // namespace cptdrv
