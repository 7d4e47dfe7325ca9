#include "call_stream.h"

#include <string>
#include <string_view>

#include "frame/entry_table.h"
#include "frame/load.h"
#include "player_layout.h"

namespace cpt::cptcom {

namespace {

// What one call can have, by the EntryTable (a `slot N` call has its slot's words, no out-pointers),
// against what the player keeps for one call.
constexpr bool calls_fit_the_player() {
    for (const frame::EntrySpec& e : frame::kEntryTable) {
        size_t out_bytes = 0;
        for (char kind : e.args) out_bytes += cptdraw::out_pointer_bytes(kind);
        if (e.arg_bytes / 2u > kMaxCallItems || kResultOuts + out_bytes > kResultBytes) return false;
    }
    return true;
}
static_assert(calls_fit_the_player());

class Encoder {
public:
    explicit Encoder(const cptdraw::Script& script) : script_(script) {}

    CallStream run() {
        for (const cptdraw::Step& step : script_.steps) {
            line_ = step.line;
            if (const auto* c = std::get_if<cptdraw::Call>(&step.action)) call(*c);
            else if (const auto* l = std::get_if<cptdraw::LoadDirective>(&step.action)) load(l->marker, true);
        }
        op(Op::End);
        return std::move(out_);
    }

private:
    void load(uint16_t marker, bool report) {
        op(Op::Load);
        word(marker);
        loaded_ = true;
        if (!report) return;
        text("load: result=");
        value(Op::Dec16, kResultAx);
        const std::pair<const char*, uint8_t> fields[] = {{" kind=", kRequestKind},
                                                         {" table_offset=", kRequestTableOffset},
                                                         {" table_segment=", kRequestTableSegment},
                                                         {" capability=", kRequestCapability}};
        for (const auto& [key, at] : fields) {
            text(key);
            value(Op::Dec16, at);
        }
        text("\n");
    }

    void call(const cptdraw::Call& c) {
        if (!loaded_) load(frame::kQuietHostMarker, false);
        const frame::EntrySpec& e = frame::kEntryTable[size_t(c.slot)];
        op(Op::Call);
        byte(uint8_t(c.slot));
        byte(uint8_t(c.args.size()));
        uint32_t data = 0;
        std::vector<std::pair<const cptdraw::Argument*, uint8_t>> outs;  // and where each lands
        uint8_t out_at = kResultOuts;
        for (const cptdraw::Argument& a : c.args) {
            switch (a.form) {
            case cptdraw::Argument::Form::Word:
                tag(ArgTag::Word);
                word(a.word);
                break;
            case cptdraw::Argument::Form::Out:
                tag(ArgTag::Out);
                byte(uint8_t(a.out_bytes));
                outs.emplace_back(&a, out_at);
                out_at = uint8_t(out_at + a.out_bytes);
                break;
            case cptdraw::Argument::Form::Data:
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

        if (e.result == frame::ResultKind::None && outs.empty()) return;
        if (c.raw) {
            text("slot " + std::to_string(c.slot) + ": ax=");
            value(Op::Dec16, kResultAx);
            text(" dx=");
            value(Op::Dec16, kResultDx);
            text("\n");
            return;
        }
        text(std::string(e.name) + ":");
        switch (e.result) {
        case frame::ResultKind::None: break;
        case frame::ResultKind::Word:
            text(" result=");
            value(Op::Dec16, kResultAx);
            break;
        case frame::ResultKind::Byte:
            text(" result=");
            value(Op::Dec8, kResultAx);
            break;
        case frame::ResultKind::FarPointer:
            text(" result=");
            value(Op::Hex16, kResultDx);
            text(":");
            value(Op::Hex16, kResultAx);
            break;
        }
        for (size_t k = 0; k < outs.size(); ++k) {
            const auto& [a, at] = outs[k];
            const std::vector<std::string> keys = cptdraw::out_keys(e.name, a->kind, k);
            for (size_t w = 0; w < keys.size(); ++w) {
                text(" " + keys[w] + "=");
                if (a->kind == 'b') value(Op::Dec8, at);
                else value(Op::Dec16, uint8_t(at + 2 * w));
            }
        }
        text("\n");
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

    const cptdraw::Script& script_;
    CallStream out_;
    int line_ = 0;
    bool loaded_ = false;
    size_t text_at_ = kNoText;  // the Op::Text being filled, while it is the last op
};

}  // namespace

CallStream encode_calls(const cptdraw::Script& script) { return Encoder(script).run(); }

}  // namespace cpt::cptcom
