// The seam for input that comes while the program runs (a live window).
//
// The Machine plays its input events at their virtual times. A live feed
// adds to them with Machine::feed(event), which stamps the event with the
// next virtual millisecond (at least one after the last event) and returns
// it as a TimedEvent: written out with write_input_file, what was fed
// replays exactly as an input file (cptdos --input).
//
// Keys are KeyStrokes (key_by_name gives them by name, with their scan code,
// character and shift state); the mouse moves to a position in the mouse
// driver's coordinates, which by default are the display's pixels.
//
// The Machine calls the pacer between runs of the processor, never during one:
//   tick()  at every timer tick of virtual time (18.2 a virtual second): the
//           feed may push what has arrived, and sleep to keep virtual time
//           in pace with the wall clock (Machine::clock().now_us());
//   wait()  when the program waits for input (int 16h 00h, int 21h 08h, ...)
//           and nothing is queued before virtual instant `until` (the next
//           tick): the feed may sleep until the wall clock reaches it or an
//           event comes (fed before it returns). Virtual time then jumps to
//           the first event fed, or to `until`. Returning false says no
//           input will ever come: the program is stopped as with an input
//           file that has ended.
#pragma once

#include <cstdint>

namespace cpt::dos {

class Machine;

class InputPacer {
public:
    virtual ~InputPacer() = default;
    virtual void tick(Machine& machine) = 0;
    virtual bool wait(Machine& machine, uint64_t until) = 0;
};

}  // namespace cpt::dos
