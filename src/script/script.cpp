#include "cptdrv/script/script.h"

namespace cpt::script {

ScriptError::ScriptError(std::string_view file, int line, const std::string& message)
    : std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": " + message),
      line_(line),
      message_(message) {}

namespace {

std::string joined(const std::vector<ScriptError>& errors, size_t more) {
    std::string text;
    for (const ScriptError& e : errors) {
        if (!text.empty()) text += '\n';
        text += e.what();
    }
    if (more) text += "\n... and " + std::to_string(more) + " more error" + (more == 1 ? "" : "s");
    return text;
}

}  // namespace

ScriptError::ScriptError(const std::vector<ScriptError>& errors, size_t more)
    : std::runtime_error(joined(errors, more)), line_(errors.front().line()), message_(errors.front().message()) {}

Argument Script::argument(const Step& step, size_t i) const {
    Argument a;
    a.kind = step.kind == StepKind::RawCall ? 'w' : frame::kEntryTable[step.slot].args[i];
    a.form = argument_form(a.kind);
    const uint32_t operand = this->operand(step, i);
    switch (a.form) {
    case ArgumentForm::Word: a.word = uint16_t(operand); break;
    case ArgumentForm::Out: a.out_bytes = out_pointer_bytes(a.kind); break;
    case ArgumentForm::Data: {
        const Blob& b = blobs_[operand];
        a.data = std::span<const uint8_t>(arena_).subspan(b.offset, b.size);
        break;
    }
    }
    return a;
}

PeekDirective Script::peek(const Step& step) const {
    PeekDirective p;
    p.base = PeekDirective::Base(step.slot);
    p.segment = uint16_t(operand(step, 0));
    p.offset = uint16_t(operand(step, 1));
    p.count = operand(step, 2);
    return p;
}

OutKeys out_keys(std::string_view entry, char kind, size_t out_index) {
    static constexpr std::string_view kNumbered[] = {"out0", "out1", "out2", "out3", "out4",
                                                     "out5", "out6", "out7", "out8"};
    static_assert(std::size(kNumbered) >= kMaxArguments);
    if (kind == 'r') return {{"report_offset", "report_segment", "report_bytes"}, 3};
    if (entry == "get_extent") return {{out_index == 0 ? "max_x" : "max_y"}, 1};
    if (kind == 'b') return {{"status"}, 1};
    if (entry == "open_display" || entry == "attach_display") return {{"work_segment"}, 1};
    return {{kNumbered[out_index]}, 1};
}

}  // namespace cpt::script
