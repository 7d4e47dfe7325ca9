#include "runner.h"

#include <array>
#include <span>
#include <string>

#include "frame/entry_table.h"
#include "frame/load.h"
#include "literals.h"
#include "state_fields.h"

namespace cpt::cptdraw {

Runner::Runner(host::Host& host, std::ostream& out, std::ostream* trace)
    : host_(host), out_(out), trace_(trace), traced_(host.pc().calls().size()) {}

void Runner::run(const Script& script) {
    for (const Step& s : script.steps()) run_step(script, s);
    flush();
}

void Runner::run_step(const Script& script, const Step& step) {
    try {
        execute(script, step);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        flush_trace(script, step);
        throw ScriptError(script.name, int(step.line), e.what());
    }
    flush_trace(script, step);
}

void Runner::execute(const Script& script, const Step& step) {
    switch (step.kind) {
    case StepKind::Call:
    case StepKind::RawCall: return call(script, step);
    case StepKind::Load: return load(script.marker(step), true);
    case StepKind::State: return print_state();
    case StepKind::Peek: return peek(script.peek(step));
    case StepKind::Console: out_ << "console: " << escape_text(host_.pc().console()) << '\n'; return;
    }
}

void Runner::load(uint16_t marker, bool report) {
    const host::LoadResult r = host_.load(marker);
    if (!report) return;
    out_ << "load: result=" << r.result << " kind=" << r.request.kind << " table_offset=" << r.request.table_offset
         << " table_segment=" << r.request.table_segment << " capability=" << r.request.capability << '\n';
}

void Runner::call(const Script& script, const Step& step) {
    if (!host_.loaded()) load(frame::kQuietHostMarker, false);
    platform::Memory& m = host_.pc().memory();
    const frame::EntrySpec& e = frame::kEntryTable[step.slot];

    // A far pointer takes two words.
    std::array<uint16_t, 2 * kMaxArguments> words;
    std::array<platform::FarPtr, kMaxArguments> outs;
    size_t word_count = 0, out_count = 0;
    host_.release_arguments();
    for (size_t i = 0; i < step.count; ++i) {
        const Argument a = script.argument(step, i);
        if (a.form == ArgumentForm::Word) {
            words[word_count++] = a.word;
            continue;
        }
        const platform::FarPtr p = a.form == ArgumentForm::Out ? host_.reserve(a.out_bytes) : host_.place(a.data);
        if (a.form == ArgumentForm::Out) outs[out_count++] = p;
        words[word_count++] = p.segment;
        words[word_count++] = p.offset;
    }
    const host::CallResult r = host_.call(step.slot, std::span(words.data(), word_count));

    if (e.result == frame::ResultKind::None && out_count == 0) return;
    // `slot N` prints its result as the entry of that slot does; it has no out-values.
    if (step.kind == StepKind::RawCall) out_ << "slot " << unsigned(step.slot) << ':';
    else out_ << e.name << ':';
    switch (e.result) {
    case frame::ResultKind::None: break;
    case frame::ResultKind::Word: out_ << " result=" << r.ax; break;
    case frame::ResultKind::Byte: out_ << " result=" << unsigned(r.al()); break;
    case frame::ResultKind::FarPointer: out_ << " result=" << platform::to_string(r.far_pointer()); break;
    }
    size_t out_index = 0;
    for (size_t i = 0; i < step.count; ++i) {
        const char kind = e.args[i];
        if (argument_form(kind) != ArgumentForm::Out) continue;
        const platform::FarPtr p = outs[out_index];
        const OutKeys keys = out_keys(e.name, kind, out_index);
        for (size_t k = 0; k < keys.count; ++k) {
            const unsigned v = kind == 'b' ? m.read8(p) : m.read16(p + uint16_t(2 * k));
            out_ << ' ' << keys.keys[k] << '=' << v;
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

void Runner::flush_trace(const Script& script, const Step& step) {
    const auto& calls = host_.pc().calls();
    if (trace_ && traced_ < calls.size()) {
        std::string name;
        switch (step.kind) {
        case StepKind::Call: name = frame::kEntryTable[step.slot].name; break;
        case StepKind::RawCall: name = "slot " + std::to_string(step.slot); break;
        case StepKind::Load: name = "@load"; break;
        case StepKind::State: name = "@state"; break;
        case StepKind::Console: name = "@console"; break;
        case StepKind::Peek: name = "@peek"; break;
        }
        for (size_t i = traced_; i < calls.size(); ++i)
            *trace_ << script.name << ':' << step.line << ": " << name << ": " << platform::describe(calls[i]) << '\n';
    }
    traced_ = calls.size();
}

}  // namespace cpt::cptdraw
