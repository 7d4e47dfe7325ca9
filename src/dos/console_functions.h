// DOS console input: int 21h 01h, 06h (DL = FFh), 07h, 08h, 0Ah, 0Bh and 0Ch.
// They read the BIOS keyboard, or standard input when cptdos's own is
// redirected (a file, a pipe or a socket), to its end, where 01h, 07h and 08h
// give Ctrl-Z (1Ah), 06h no character (ZF set, AL 00h) and 0Bh none ready
// (AL 00h), as for a file whose end 44h 06h reports. As the keyboard's
// ConsoleInput, reads of CON through a handle get a line as 0Ah edits it.
//
// Ctrl-C read by 01h, 08h, 0Ah or 0Bh, or a Ctrl-Break seen since, is echoed
// as ^C and answered by int 23h, as DOS does; 06h and 07h pass Ctrl-C on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/dos/console_input.h"
#include "cptdrv/dos/keyboard.h"
#include "cptdrv/platform/memory.h"
#include "cptdrv/platform/registers.h"

namespace cpt::dos {

class ConsoleFunctions final : public ConsoleInput {
public:
    enum class Result : uint8_t {
        Done,     // the registers hold the answer
        Waits,    // no key yet: ask again once time has passed (registers untouched)
        Break,    // Ctrl-C: int 23h is owed, then the function starts again
        NotMine,  // no console input function
    };

    ConsoleFunctions(Keyboard& keyboard, platform::Memory& memory) : keyboard_(keyboard), memory_(memory) {}

    // Standard input redirected to this input; nullptr (the default): the keyboard.
    void redirect(RedirectedInput* in) { redirected_ = in; }
    bool redirected() const { return redirected_ != nullptr; }

    // DOS's break flag, which its int 1Bh handler sets on Ctrl-Break.
    void note_break() { break_seen_ = true; }

    // The function in AH; echo gets what DOS writes to the console.
    Result service(platform::Registers& regs, std::string& echo);

    // CON read from the keyboard: a line as 0Ah edits it, then CR LF, given
    // out count bytes at a time; a line that starts with Ctrl-Z is the end of
    // input (no bytes). Ctrl-C makes it wait with a break owed.
    ConsoleRead read(uint16_t count) override;
    bool ready() override;
    // What CON reads wrote to the console, and whether one of them met Ctrl-C.
    std::string take_echo() { return std::exchange(echo_, {}); }
    bool take_break() { return std::exchange(break_owed_, false); }

private:
    enum class Take : uint8_t { Char, None, End };
    // The next character: from the keyboard (00h, then the scan code on the
    // next read, for a key without one) or the redirected input.
    Take next_char(bool take, uint8_t& c);
    bool break_due();
    // One step of line editing into line_; true once Enter ended the line.
    Result edit_line(size_t max_chars, std::string& echo, bool& ended);

    Keyboard& keyboard_;
    platform::Memory& memory_;
    RedirectedInput* redirected_ = nullptr;
    bool skip_lf_ = false;  // a CR ended the last line read from redirected input
    std::string echo_;
    bool break_owed_ = false;
    bool break_seen_ = false;
    bool flushed_ = false;   // 0Ch flushed already, and its function waits
    int pending_scan_ = -1;  // the second byte of a key read as 00h, scan code
    std::string line_;       // the line being edited (0Ah, or a read of handle 0)
    std::string line_out_;   // the rest of a line read through handle 0
};

}  // namespace cpt::dos
