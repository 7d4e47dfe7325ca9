#include "cptdrv/dos/poll_watch.h"

#include "cptdrv/dos/dos_pc.h"

namespace cpt::dos {

PollKind classify_poll(uint8_t vector, const platform::Registers& in, const platform::Registers& out) {
    const bool no_key = out.zero.value_or(false);
    switch (vector) {
    case kKeyboardVector:
        switch (in.ah()) {
        case 0x01:
        case 0x11: return no_key ? PollKind::NoKey : PollKind::Activity;
        case 0x02:
        case 0x12: return PollKind::Neutral;
        default: return PollKind::Activity;
        }
    case kMouseVector:
        switch (in.ax) {
        case 0x03:
        case 0x05:
        case 0x06:
        case 0x0B: return PollKind::Mouse;
        default: return PollKind::Activity;
        }
    case kTimeVector: return in.ah() <= 0x02 || in.ah() == 0x04 ? PollKind::Neutral : PollKind::Activity;
    case kTimerVector:
    case kUserTickVector:
    case kDosIdleVector: return PollKind::Neutral;
    case platform::kDosVector:
        switch (in.ah()) {
        case 0x06:
            if (in.dl() != 0xFF) return PollKind::Activity;
            return no_key ? PollKind::NoKey : PollKind::Activity;
        case 0x0B: return out.al() == 0 ? PollKind::NoKey : PollKind::Activity;
        case 0x2A:
        case 0x2C: return PollKind::Neutral;
        default: return PollKind::Activity;
        }
    default: return PollKind::Activity;
    }
}

std::optional<const char*> PollWatch::observe(PollKind kind, uint64_t now, bool input_ended, uint64_t grace) {
    if (kind == PollKind::Neutral) return std::nullopt;
    if (kind == PollKind::Activity || !input_ended) {
        since_.reset();
        return std::nullopt;
    }
    if (!since_) since_ = now;
    if (now - *since_ < grace) return std::nullopt;
    since_.reset();
    return kind == PollKind::Mouse ? "the mouse" : "a key";
}

}  // namespace cpt::dos
