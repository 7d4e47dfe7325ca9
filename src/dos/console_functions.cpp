#include "cptdrv/dos/console_functions.h"

#include <algorithm>
#include <utility>

namespace cpt::dos {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr size_t kConsoleLine = 128;  // what one read of the console can hold, CR included
const std::string kBreakEcho = "^C\r\n";

// How DOS's line editor shows a character it takes: control characters as ^X.
std::string shown(uint8_t c) {
    if (c < 0x20 && c != kTab) return std::string{'^', char(c + 0x40)};
    return std::string(1, char(c));
}

}  // namespace

ConsoleFunctions::Take ConsoleFunctions::next_char(bool take, uint8_t& c) {
    if (pending_scan_ >= 0) {
        c = uint8_t(pending_scan_);
        if (take) pending_scan_ = -1;
        return Take::Char;
    }
    if (redirected_) {
        int ch = redirected_->peek();
        if (ch == '\n' && std::exchange(skip_lf_, false)) {
            redirected_->read_byte();
            ch = redirected_->peek();
        }
        if (ch < 0) return Take::End;
        if (take) {
            redirected_->read_byte();
            skip_lf_ = false;
        }
        c = uint8_t(ch);
        return Take::Char;
    }
    for (;;) {
        std::optional<uint16_t> key = keyboard_.next(false, false);
        if (!key) return Take::None;
        if (*key == kBreakCode) {  // what Ctrl-Break leaves: DOS's break flag says the rest
            keyboard_.next(false, true);
            continue;
        }
        c = uint8_t(*key);
        if (take) {
            keyboard_.next(false, true);
            if (c == 0) pending_scan_ = *key >> 8;
        }
        return Take::Char;
    }
}

bool ConsoleFunctions::break_due() { return std::exchange(break_seen_, false); }

ConsoleFunctions::Result ConsoleFunctions::edit_line(size_t max_chars, std::string& echo, bool& ended) {
    for (;;) {
        uint8_t c = 0;
        const Take t = next_char(true, c);
        if (t == Take::None) return Result::Waits;
        if (t == Take::End) {
            ended = true;
            return Result::Done;
        }
        if (redirected_) {
            if (c == kLf) continue;  // the LF of a CR LF, or a line ended by LF alone
            if (c == kCr) {
                ended = true;
                echo += char(kCr);
                skip_lf_ = true;
                return Result::Done;
            }
        } else if (c == kCtrlC) {
            echo += kBreakEcho;
            line_.clear();
            return Result::Break;
        }
        switch (c) {
        case 0:  // a key without a character (DOS's editing keys): not kept
            if (!redirected_) {
                next_char(true, c);
                continue;
            }
            break;
        case kCr:
            ended = true;
            echo += char(kCr);
            return Result::Done;
        case kBackspace:
            if (!line_.empty()) {
                const size_t width = shown(uint8_t(line_.back())).size();
                line_.pop_back();
                for (size_t i = 0; i < width; ++i) echo += "\b \b";
            }
            continue;
        case kEsc:  // the line is dropped and begun again on the next
            echo += "\\\r\n";
            line_.clear();
            continue;
        default: break;
        }
        if (line_.size() + 1 < max_chars) {
            line_ += char(c);
            echo += shown(c);
        } else {
            echo += '\a';
        }
    }
}

ConsoleFunctions::Result ConsoleFunctions::service(platform::Registers& r, std::string& echo) {
    uint8_t c = 0;
    switch (r.ah()) {
    case 0x01:
    case 0x07:
    case 0x08: {
        const bool checks = r.ah() != 0x07;
        if (checks && break_due()) {
            echo += kBreakEcho;
            return Result::Break;
        }
        const Take t = next_char(true, c);
        if (t == Take::None) return Result::Waits;
        if (t == Take::End) c = kCtrlZ;
        if (checks && c == kCtrlC && !redirected_) {
            echo += kBreakEcho;
            return Result::Break;
        }
        if (r.ah() == 0x01) echo += char(c);
        r.set_al(c);
        return Result::Done;
    }
    case 0x06:
        if (r.dl() != 0xFF) {
            echo += char(r.dl());
            r.set_al(r.dl());
            return Result::Done;
        }
        if (next_char(true, c) == Take::Char) {
            r.set_al(c);
            r.zero = false;
        } else {
            r.set_al(0);
            r.zero = true;
        }
        return Result::Done;
    case 0x0A: {
        const platform::FarPtr buffer{r.dx, r.ds};
        const uint8_t max = memory_.read8(buffer);
        if (max == 0) return Result::Done;
        if (break_due()) {
            echo += kBreakEcho;
            line_.clear();
            return Result::Break;
        }
        bool ended = false;
        const Result res = edit_line(max, echo, ended);
        if (res != Result::Done) return res;
        memory_.write8(buffer + 1, uint8_t(line_.size()));
        for (size_t i = 0; i < line_.size(); ++i) memory_.write8(buffer + uint16_t(2 + i), uint8_t(line_[i]));
        memory_.write8(buffer + uint16_t(2 + line_.size()), kCr);
        line_.clear();
        return Result::Done;
    }
    case 0x0B: {
        if (break_due()) {
            echo += kBreakEcho;
            return Result::Break;
        }
        const Take t = next_char(false, c);
        if (t == Take::Char && c == kCtrlC && !redirected_) {
            next_char(true, c);
            echo += kBreakEcho;
            return Result::Break;
        }
        r.set_al(t == Take::Char ? 0xFF : 0x00);
        return Result::Done;
    }
    case 0x0C: {
        // The flush is made once: a function that then waits finds the keys typed meanwhile.
        if (!flushed_) {
            if (!redirected_) {
                while (keyboard_.next(true, true)) {
                }
            }
            pending_scan_ = -1;
            line_.clear();
        }
        const uint8_t function = r.al();
        if (function != 0x01 && function != 0x06 && function != 0x07 && function != 0x08 && function != 0x0A)
            return Result::Done;
        platform::Registers inner = r;
        inner.set_ah(function);
        const Result res = service(inner, echo);
        flushed_ = res == Result::Waits;
        if (res == Result::Done) {
            inner.set_ah(0x0C);
            r = inner;
        }
        return res;
    }
    default: return Result::NotMine;
    }
}

ConsoleRead ConsoleFunctions::read(uint16_t count) {
    ConsoleRead got;
    if (line_out_.empty()) {
        bool ended = false;
        Result res = Result::Break;
        if (break_due()) {
            echo_ += kBreakEcho;
            line_.clear();
        } else {
            res = edit_line(kConsoleLine - 1, echo_, ended);
        }
        if (res == Result::Break) break_owed_ = true;
        if (res != Result::Done) {
            got.state = ConsoleRead::State::Wait;
            return got;
        }
        echo_ += char(kLf);
        // A line that starts with Ctrl-Z ends the console's input, as a file's end does.
        if (!line_.empty() && uint8_t(line_[0]) == kCtrlZ) {
            line_.clear();
            got.state = ConsoleRead::State::Ready;
            return got;
        }
        line_out_ = line_ + "\r\n";
        line_.clear();
    }
    const size_t n = std::min<size_t>(count, line_out_.size());
    got.state = ConsoleRead::State::Ready;
    got.bytes.assign(line_out_.begin(), line_out_.begin() + std::ptrdiff_t(n));
    line_out_.erase(0, n);
    return got;
}

bool ConsoleFunctions::ready() { return !line_out_.empty() || !keyboard_.empty(); }

}  // namespace cpt::dos
