#include "runner.h"

#include <string>
#include <vector>

#include "frame/entry_table.h"
#include "frame/load.h"
#include "literals.h"
#include "state_fields.h"

namespace cpt::cptdraw {

Runner::Runner(host::Host& host, std::ostream& out, std::ostream* trace)
    : host_(host), out_(out), trace_(trace), traced_(host.pc().calls().size()) {}

void Runner::run(const Script& script) {
    for (const Step& s : script.steps) run_step(script, s);
    out_.flush();
}

void Runner::run_step(const Script& script, const Step& s) {
    try {
        step(s.action);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        flush_trace();
        throw ScriptError(script.name, s.line, e.what());
    }
    flush_trace();
}

void Runner::step(const Action& action) {
    if (const auto* c = std::get_if<Call>(&action)) return call(*c);
    if (const auto* l = std::get_if<LoadDirective>(&action)) return load(l->marker, true);
    if (std::holds_alternative<StateDirective>(action)) return print_state();
    if (const auto* p = std::get_if<PeekDirective>(&action)) return peek(*p);
    if (std::holds_alternative<ConsoleDirective>(action))
        out_ << "console: " << escape_text(host_.pc().console()) << '\n';
}

void Runner::load(uint16_t marker, bool report) {
    const host::LoadResult r = host_.load(marker);
    if (!report) return;
    out_ << "load: result=" << r.result << " kind=" << r.request.kind << " table_offset=" << r.request.table_offset
         << " table_segment=" << r.request.table_segment << " capability=" << r.request.capability << '\n';
}

void Runner::call(const Call& c) {
    if (!host_.loaded()) load(frame::kQuietHostMarker, false);
    platform::Memory& m = host_.pc().memory();
    const frame::EntrySpec& e = frame::kEntryTable[size_t(c.slot)];

    std::vector<uint16_t> words;
    std::vector<platform::FarPtr> outs;
    host_.release_arguments();
    for (const Argument& a : c.args) {
        if (a.form == Argument::Form::Word) {
            words.push_back(a.word);
            continue;
        }
        const platform::FarPtr p = a.form == Argument::Form::Out ? host_.reserve(a.out_bytes) : host_.place(a.data);
        if (a.form == Argument::Form::Out) outs.push_back(p);
        words.push_back(p.segment);
        words.push_back(p.offset);
    }
    const host::CallResult r = host_.call(c.slot, words);

    if (e.result == frame::ResultKind::None && outs.empty()) return;
    if (c.raw) {
        out_ << "slot " << c.slot << ": ax=" << r.ax << " dx=" << r.dx << '\n';
        return;
    }
    out_ << e.name << ':';
    switch (e.result) {
    case frame::ResultKind::None: break;
    case frame::ResultKind::Word: out_ << " result=" << r.ax; break;
    case frame::ResultKind::Byte: out_ << " result=" << unsigned(r.al()); break;
    case frame::ResultKind::FarPointer: out_ << " result=" << platform::to_string(r.far_pointer()); break;
    }
    size_t out_index = 0;
    for (const Argument& a : c.args) {
        if (a.form != Argument::Form::Out) continue;
        const platform::FarPtr p = outs[out_index];
        const std::vector<std::string> keys = out_keys(e.name, a.kind, out_index);
        for (size_t k = 0; k < keys.size(); ++k) {
            const unsigned v = a.kind == 'b' ? m.read8(p) : m.read16(p + uint16_t(2 * k));
            out_ << ' ' << keys[k] << '=' << v;
        }
        ++out_index;
    }
    out_ << '\n';
}

void Runner::print_state() {
    out_ << "state:";
    for (const StateField& f : state_fields(host_.driver())) out_ << ' ' << f.name << '=' << field_text(f);
    out_ << '\n';
}

void Runner::peek(const PeekDirective& p) {
    platform::FarPtr at{p.offset, p.segment};
    switch (p.base) {
    case PeekDirective::Base::Absolute: break;
    case PeekDirective::Base::Display: at.segment = platform::kDisplaySegment; break;
    case PeekDirective::Base::WorkBuffer:
        at.segment = host_.driver().work_buffer_segment;
        if (at.segment == 0) throw std::runtime_error("@peek workbuf: the driver holds no WorkBuffer");
        break;
    case PeekDirective::Base::ZoomMap:
        at.segment = host_.driver().state.zoom_map.segment;
        if (at.segment == 0) throw std::runtime_error("@peek zoommap: the driver holds no ZoomMap");
        break;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = "peek " + platform::to_string(at) + ":";
    for (uint8_t b : host_.pc().memory().read(at, p.count)) {
        line += ' ';
        line += kDigits[b >> 4];
        line += kDigits[b & 15];
    }
    out_ << line << '\n';
}

void Runner::flush_trace() {
    const auto& calls = host_.pc().calls();
    if (trace_)
        for (size_t i = traced_; i < calls.size(); ++i) *trace_ << platform::describe(calls[i]) << '\n';
    traced_ = calls.size();
}

}  // namespace cpt::cptdraw
