#include "com_source.h"

#include <span>
#include <sstream>
#include <vector>

#include "frame/entry_table.h"
#include "frame/load.h"

namespace cpt::cptcom {

namespace {

class Writer {
public:
    std::string finish() {
        std::ostringstream s;
        s << "; A host program made by cptcom from a cptdraw script: the script's calls,\n"
             "; each result and out-value printed as cptdraw prints it.\n"
             "cpu 8086\norg 100h\n%include \"cptdrv.inc\"\n\n"
             "start:\n"
             "    COM_KEEP_64K\n"
          << code_.str()
          << "    mov ax, 4C00h\n    int 21h\n\n"
          << data_.str() << "\nalign 2\nresult_ax: dw 0\nresult_dx: dw 0\n\n%include \"cptdrv_host.inc\"\n";
        return s.str();
    }

    void load(uint16_t marker, bool report) {
        code_ << "    mov word [drv_marker], " << marker << "\n";
        code_ << (loaded_ ? "    call drv_handshake\n" : "    call drv_load\n");
        loaded_ = true;
        if (!report) return;
        text("load: result=");
        code_ << "    mov ax, [drv_size]\n    call print_dec\n";
        const char* fields[][2] = {{" kind=", "0"}, {" table_offset=", "2"}, {" table_segment=", "4"},
                                   {" capability=", "8"}};
        for (const auto& f : fields) {
            text(f[0]);
            code_ << "    mov ax, [drv_request + " << f[1] << "]\n    call print_dec\n";
        }
        newline();
    }

    void call(const cptdraw::Script& script, const cptdraw::Step& step) {
        if (!loaded_) load(frame::kQuietHostMarker, false);
        const frame::EntrySpec& e = frame::kEntryTable[step.slot];
        const int n = ++calls_;
        std::vector<std::string> operands{std::to_string(step.slot)};
        std::vector<std::pair<std::string, char>> outs;
        for (size_t i = 0; i < step.count; ++i) {
            const cptdraw::Argument a = script.argument(step, i);
            if (a.form == cptdraw::ArgumentForm::Word) {
                operands.push_back(std::to_string(a.word));
                continue;
            }
            const std::string label = "arg" + std::to_string(n) + "_" + std::to_string(i);
            if (a.form == cptdraw::ArgumentForm::Out) {
                data_ << label << ": times " << a.out_bytes << " db 0\n";
                outs.emplace_back(label, a.kind);
            } else {
                bytes(label, a.data);
            }
            operands.push_back("ds");
            operands.push_back(label);
        }
        code_ << "    DRVCALL ";
        for (size_t i = 0; i < operands.size(); ++i) code_ << (i ? ", " : "") << operands[i];
        code_ << "\n";

        if (e.result == frame::ResultKind::None && outs.empty()) return;
        code_ << "    mov [result_ax], ax\n    mov [result_dx], dx\n";
        if (step.kind == cptdraw::StepKind::RawCall) {
            text("slot " + std::to_string(step.slot) + ": ax=");
            code_ << "    mov ax, [result_ax]\n    call print_dec\n";
            text(" dx=");
            code_ << "    mov ax, [result_dx]\n    call print_dec\n";
            newline();
            return;
        }
        text(std::string(e.name) + ":");
        switch (e.result) {
        case frame::ResultKind::None: break;
        case frame::ResultKind::Word:
            text(" result=");
            code_ << "    mov ax, [result_ax]\n    call print_dec\n";
            break;
        case frame::ResultKind::Byte:
            text(" result=");
            code_ << "    mov al, [result_ax]\n    xor ah, ah\n    call print_dec\n";
            break;
        case frame::ResultKind::FarPointer:
            text(" result=");
            code_ << "    mov ax, [result_dx]\n    call print_hex16\n    mov dl, ':'\n    call print_char\n"
                     "    mov ax, [result_ax]\n    call print_hex16\n";
            break;
        }
        for (size_t k = 0; k < outs.size(); ++k) {
            const auto& [label, kind] = outs[k];
            const cptdraw::OutKeys keys = cptdraw::out_keys(e.name, kind, k);
            for (size_t w = 0; w < keys.count; ++w) {
                text(" " + std::string(keys.keys[w]) + "=");
                if (kind == 'b') code_ << "    mov al, [" << label << "]\n    xor ah, ah\n";
                else code_ << "    mov ax, [" << label << " + " << 2 * w << "]\n";
                code_ << "    call print_dec\n";
            }
        }
        newline();
    }

private:
    // A "$"-terminated text printed by DOS function 09h; '$' itself goes character by character.
    void text(const std::string& t) {
        std::string run;
        auto flush = [&] {
            if (run.empty()) return;
            const std::string label = "text" + std::to_string(++texts_);
            data_ << label << ": db ";
            for (size_t i = 0; i < run.size(); ++i) data_ << (i ? ", " : "") << unsigned(uint8_t(run[i]));
            data_ << ", '$'\n";
            code_ << "    mov dx, " << label << "\n    call print_text\n";
            run.clear();
        };
        for (char ch : t) {
            if (ch == '$') {
                flush();
                code_ << "    mov dl, '$'\n    call print_char\n";
            } else {
                run.push_back(ch);
            }
        }
        flush();
    }
    void newline() { code_ << "    mov dl, 10\n    call print_char\n"; }

    void bytes(const std::string& label, std::span<const uint8_t> b) {
        data_ << label << ":";
        if (b.empty()) data_ << "\n";
        for (size_t i = 0; i < b.size(); ++i)
            data_ << (i % 16 ? ", " : (i ? "\n    db " : " db ")) << unsigned(b[i]);
        data_ << "\n";
    }

    std::ostringstream code_, data_;
    bool loaded_ = false;
    int calls_ = 0, texts_ = 0;
};

}  // namespace

std::string com_source(const cptdraw::Script& script) {
    Writer w;
    for (const cptdraw::Step& step : script.steps()) {
        if (step.kind == cptdraw::StepKind::Call || step.kind == cptdraw::StepKind::RawCall) w.call(script, step);
        else if (step.kind == cptdraw::StepKind::Load) w.load(script.marker(step), true);
    }
    return w.finish();
}

}  // namespace cpt::cptcom
