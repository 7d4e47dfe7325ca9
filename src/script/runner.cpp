#include "cptdrv/script/runner.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/script/literals.h"
#include "cptdrv/script/result_line.h"
#include "cptdrv/script/state_fields.h"

namespace cpt::script {

namespace {

using Results = std::array<uint8_t, kResultBytes>;

void put_word(Results& r, uint8_t at, uint16_t w) {
    r[at] = uint8_t(w);
    r[at + 1] = uint8_t(w >> 8);
}

// Prints a result line with the values of one call.
struct LinePrinter {
    std::ostream& out;
    const Results& results;

    uint16_t word(uint8_t at) const { return uint16_t(results[at] | results[at + 1] << 8); }
    void text(std::string_view t) { out << t; }
    void value(ValueFormat f, uint8_t at) {
        switch (f) {
        case ValueFormat::Word: out << word(at); break;
        case ValueFormat::Byte: out << unsigned(results[at]); break;
        case ValueFormat::FarPointer: out << platform::to_string({word(at), word(uint8_t(at + 2))}); break;
        }
    }
};

}  // namespace

Runner::Runner(host::Host& host, std::ostream& out, std::ostream* trace)
    : host_(host), out_(out), trace_(trace), traced_(host.pc().calls().size()) {}

void Runner::run(const script::Script& script) {
    for (const script::Step& s : script.steps()) run_step(script, s);
    flush();
}

void Runner::run_step(const script::Script& script, const script::Step& step) {
    try {
        execute(script, step);
    } catch (const script::ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        flush_trace(script, step);
        throw script::ScriptError(script.name, int(step.line), e.what());
    }
    flush_trace(script, step);
    // Console text that no @console will print is not kept.
    if (&step - script.steps().data() >= last_console(script)) host_.pc().clear_console();
}

ptrdiff_t Runner::last_console(const script::Script& script) {
    if (&script == console_script_) return last_console_;
    console_script_ = &script;
    const std::vector<script::Step>& steps = script.steps();
    last_console_ = -1;
    for (size_t i = steps.size(); i-- > 0;)
        if (steps[i].kind == script::StepKind::Console) {
            last_console_ = ptrdiff_t(i);
            break;
        }
    return last_console_;
}

void Runner::execute(const script::Script& script, const script::Step& step) {
    switch (step.kind) {
    case script::StepKind::Call:
    case script::StepKind::RawCall: return call(script, step);
    case script::StepKind::Load: return load(script.marker(step), true);
    case script::StepKind::State: return print_state();
    case script::StepKind::Peek: return peek(script.peek(step));
    case script::StepKind::Console:
        // Each text once: the next @console shows only what came after this one.
        out_ << "console: " << script::escape_text(host_.pc().console()) << '\n';
        host_.pc().clear_console();
        return;
    }
}

void Runner::load(uint16_t marker, bool report) {
    const host::LoadResult r = host_.load(marker);
    if (!report) return;
    Results results{};
    put_word(results, kResultAx, r.result);
    const std::pair<uint16_t, uint16_t> request[] = {{frame::kRequestKind, r.request.kind},
                                                     {frame::kRequestTableOffset, r.request.table_offset},
                                                     {frame::kRequestTableSegment, r.request.table_segment},
                                                     {frame::kRequestHostMarker, r.request.host_marker},
                                                     {frame::kRequestCapability, r.request.capability}};
    for (const auto& [at, w] : request) put_word(results, uint8_t(kResultOuts + at), w);
    LinePrinter printer{out_, results};
    load_line(printer);
}

void Runner::call(const script::Script& script, const script::Step& step) {
    if (!host_.loaded()) load(frame::kQuietHostMarker, false);
    platform::Memory& m = host_.pc().memory();
    const frame::EntryInfo& e = frame::kEntryTable[step.slot];

    // A far pointer takes two words.
    std::array<uint16_t, 2 * script::kMaxArguments> words;
    std::array<platform::FarPtr, script::kMaxArguments> outs;
    std::array<uint16_t, script::kMaxArguments> out_bytes;
    size_t word_count = 0, out_count = 0;
    host_.release_arguments();
    if (step.held) {
        // A step that holds its operands holds words only: the common call needs no Argument.
        std::copy_n(step.words, step.count, words.begin());
        word_count = step.count;
    } else {
        for (size_t i = 0; i < step.count; ++i) {
            const script::Argument a = script.argument(step, i);
            if (a.form == script::ArgumentForm::Word) {
                words[word_count++] = a.word;
                continue;
            }
            const platform::FarPtr p =
                a.form == script::ArgumentForm::Out ? host_.reserve(a.out_bytes) : host_.place(a.data);
            if (a.form == script::ArgumentForm::Out) {
                out_bytes[out_count] = a.out_bytes;
                outs[out_count++] = p;
            }
            words[word_count++] = p.segment;
            words[word_count++] = p.offset;
        }
    }
    const host::CallResult r = host_.call(step.slot, std::span(words.data(), word_count));

    Results results{};
    put_word(results, kResultAx, r.ax);
    put_word(results, kResultDx, r.dx);
    uint8_t at = kResultOuts;
    for (size_t i = 0; i < out_count; ++i) {
        for (uint16_t k = 0; k < out_bytes[i]; ++k) results[at++] = m.read8(outs[i] + k);  // no copy per call
    }
    LinePrinter printer{out_, results};
    call_line(e, step, printer);
}

void Runner::print_state() {
    out_ << "state:";
    for (const StateField& f : state_fields(host_.driver())) out_ << ' ' << f.name << '=' << field_text(f);
    out_ << '\n';
}

void Runner::peek(const script::PeekDirective& p) {
    platform::FarPtr at{p.offset, p.segment};
    switch (p.base) {
    case script::PeekDirective::Base::Absolute: break;
    case script::PeekDirective::Base::Display: at.segment = platform::kDisplaySegment; break;
    case script::PeekDirective::Base::WorkBuffer:
        at.segment = host_.driver().work_buffer_segment;
        if (at.segment == 0) throw std::runtime_error("@peek workbuf: the driver holds no WorkBuffer");
        break;
    case script::PeekDirective::Base::ZoomMap:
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

void Runner::flush_trace(const script::Script& script, const script::Step& step) {
    const auto& calls = host_.pc().calls();
    if (trace_ && traced_ < calls.size()) {
        std::string name;
        switch (step.kind) {
        case script::StepKind::Call: name = frame::kEntryTable[step.slot].name; break;
        case script::StepKind::RawCall: name = "slot " + std::to_string(step.slot); break;
        case script::StepKind::Load: name = "@load"; break;
        case script::StepKind::State: name = "@state"; break;
        case script::StepKind::Console: name = "@console"; break;
        case script::StepKind::Peek: name = "@peek"; break;
        }
        for (size_t i = traced_; i < calls.size(); ++i)
            *trace_ << script.name << ':' << step.line << ": " << name << ": " << platform::describe(calls[i]) << '\n';
    }
    // Once traced, the calls are not needed again: a long script keeps no log of them.
    host_.pc().clear_calls();
    traced_ = 0;
}

}  // namespace cpt::script
