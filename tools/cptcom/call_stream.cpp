#include "call_stream.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/script/result_line.h"
#include "player_layout.h"

namespace cpt::cptcom {

namespace {

// A call has at most its slot's words; its line's values fit the player's result bytes.
static_assert([] {
    for (const frame::EntryInfo& e : frame::kEntryTable)
        if (e.arg_bytes / 2u > kMaxCallItems) return false;
    return true;
}());
static_assert(script::kResultBytes <= kPlayerResultBytes);

class Encoder {
public:
    explicit Encoder(const script::Script& script) : script_(script) {}

    CallStream run() {
        for (const script::Step& step : script_.steps()) {
            line_ = int(step.line);
            if (step.kind == script::StepKind::Call || step.kind == script::StepKind::RawCall) call(step);
            else if (step.kind == script::StepKind::Load) load(script_.marker(step), true);
        }
        op(Op::End);
        return std::move(out_);
    }

    // A LineSink (result_line.h): each piece of a result line as the ops that print it.
    void value(script::ValueFormat f, uint8_t at) {
        switch (f) {
        case script::ValueFormat::Word: value(Op::Dec16, at); break;
        case script::ValueFormat::Byte: value(Op::Dec8, at); break;
        case script::ValueFormat::FarPointer:
            value(Op::Hex16, uint8_t(at + 2));
            text(":");
            value(Op::Hex16, at);
            break;
        }
    }
    // Texts next to each other become one Op::Text, up to its limit.
    void text(std::string_view t) {
        while (!t.empty()) {
            if (text_at_ == kNoText || out_.bytes[text_at_ + 1] == kMaxTextOp) {
                op(Op::Text);
                byte(0);
                text_at_ = out_.bytes.size() - 2;
            }
            const size_t room = kMaxTextOp - out_.bytes[text_at_ + 1];
            const size_t n = std::min(room, t.size());
            out_.bytes.insert(out_.bytes.end(), t.begin(), t.begin() + std::ptrdiff_t(n));
            out_.bytes[text_at_ + 1] = uint8_t(out_.bytes[text_at_ + 1] + n);
            t.remove_prefix(n);
        }
    }

private:
    void load(uint16_t marker, bool report) {
        op(Op::Load);
        word(marker);
        loaded_ = true;
        if (report) script::load_line(*this);
    }

    void call(const script::Step& step) {
        if (!loaded_) load(frame::kQuietHostMarker, false);
        const frame::EntryInfo& e = frame::kEntryTable[step.slot];
        op(Op::Call);
        byte(step.slot);
        byte(step.count);
        uint32_t data = 0;
        for (size_t i = 0; i < step.count; ++i) {
            const script::Argument a = script_.argument(step, i);
            switch (a.form) {
            case script::ArgumentForm::Word:
                tag(ArgTag::Word);
                word(a.word);
                break;
            case script::ArgumentForm::Out:
                tag(ArgTag::Out);
                byte(uint8_t(a.out_bytes));  // the player lays them out as result_line.h does
                break;
            case script::ArgumentForm::Data:
                tag(ArgTag::Data);
                word(uint16_t(a.data.size()));
                out_.bytes.insert(out_.bytes.end(), a.data.begin(), a.data.end());
                data += uint32_t(a.data.size());
                break;
            }
        }
        if (data > out_.largest_data) {
            out_.largest_data = data;
            out_.largest_data_line = line_;
        }

        script::call_line(e, step, *this);
    }

    void value(Op kind, uint8_t at) {
        op(kind);
        byte(at);
    }
    void op(Op o) {
        text_at_ = kNoText;
        byte(uint8_t(o));
    }
    void tag(ArgTag t) { byte(uint8_t(t)); }
    void byte(uint8_t b) { out_.bytes.push_back(b); }
    void word(uint16_t w) {
        byte(uint8_t(w));
        byte(uint8_t(w >> 8));
    }

    static constexpr size_t kNoText = size_t(-1);

    const script::Script& script_;
    CallStream out_;
    int line_ = 0;
    bool loaded_ = false;
    size_t text_at_ = kNoText;  // the Op::Text being filled, while it is the last op
};

}  // namespace

CallStream encode_calls(const script::Script& script) { return Encoder(script).run(); }

}  // namespace cpt::cptcom
