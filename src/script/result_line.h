// The line printed for a call's results or for a reported load, described once
// for both hosts that print it: cptdraw's Runner fills it in from the call it
// made; cptcom has its DOS programs print it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/script/script.h"

namespace cpt::script {

// Where a line's values come from, the call's result bytes: AX at 0, DX at 2,
// then the bytes behind its out-pointer arguments one after another in
// argument order; after a load, its result at 0 and the DriverRequest from 4.
inline constexpr uint8_t kResultAx = 0;
inline constexpr uint8_t kResultDx = 2;
inline constexpr uint8_t kResultOuts = 4;
inline constexpr uint8_t kResultBytes = kResultOuts + frame::kRequestBytes;

enum class ValueFormat : uint8_t {
    Word,        // the word at `at`, unsigned decimal
    Byte,        // the byte at `at`, unsigned decimal
    FarPointer,  // the offset word at `at` and the segment word after it, as SSSS:OOOO
};

// The result bytes a call's out-pointers take: none has more.
constexpr size_t out_value_bytes(const frame::EntryInfo& e) {
    size_t n = 0;
    for (char kind : e.args) n += script::out_pointer_bytes(kind);
    return n;
}
static_assert([] {
    for (const frame::EntryInfo& e : frame::kEntryTable)
        if (kResultOuts + out_value_bytes(e) > kResultBytes) return false;
    return true;
}());

// A LineSink has text(std::string_view) and value(ValueFormat, uint8_t at);
// a line reaches it in order, ending with "\n".

// The line of a Call or RawCall step; false, and nothing written, when the call prints none.
template <typename LineSink>
bool call_line(const frame::EntryInfo& e, const script::Step& step, LineSink& sink) {
    size_t outs = 0;
    for (char kind : e.args) outs += script::argument_form(kind) == script::ArgumentForm::Out;
    if (step.kind == script::StepKind::RawCall) outs = 0;  // plain words only
    if (e.result == frame::ResultKind::None && outs == 0) return false;
    // `slot N` prints its result as the entry of that slot does.
    if (step.kind == script::StepKind::RawCall) sink.text("slot " + std::to_string(step.slot));
    else sink.text(e.name);
    sink.text(":");
    switch (e.result) {
    case frame::ResultKind::None: break;
    case frame::ResultKind::Word:
        sink.text(" result=");
        sink.value(ValueFormat::Word, kResultAx);
        break;
    case frame::ResultKind::Byte:
        sink.text(" result=");
        sink.value(ValueFormat::Byte, kResultAx);
        break;
    case frame::ResultKind::FarPointer:
        sink.text(" result=");
        sink.value(ValueFormat::FarPointer, kResultAx);
        break;
    }
    if (outs != 0) {
        size_t out_index = 0;
        uint8_t at = kResultOuts;
        for (char kind : e.args) {
            if (script::argument_form(kind) != script::ArgumentForm::Out) continue;
            const script::OutKeys keys = script::out_keys(e.name, kind, out_index++);
            for (size_t k = 0; k < keys.count; ++k) {
                sink.text(" ");
                sink.text(keys.keys[k]);
                sink.text("=");
                sink.value(kind == 'b' ? ValueFormat::Byte : ValueFormat::Word, uint8_t(at + 2 * k));
            }
            at = uint8_t(at + script::out_pointer_bytes(kind));
        }
    }
    sink.text("\n");
    return true;
}

template <typename LineSink>
void load_line(LineSink& sink) {
    sink.text("load: result=");
    sink.value(ValueFormat::Word, kResultAx);
    const std::pair<std::string_view, uint16_t> fields[] = {{" kind=", frame::kRequestKind},
                                                            {" table_offset=", frame::kRequestTableOffset},
                                                            {" table_segment=", frame::kRequestTableSegment},
                                                            {" capability=", frame::kRequestCapability}};
    for (const auto& [key, at] : fields) {
        sink.text(key);
        sink.value(ValueFormat::Word, uint8_t(kResultOuts + at));
    }
    sink.text("\n");
}

}  // namespace cpt::script
