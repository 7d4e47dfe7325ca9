// An emulated PC running one DOS program: the CPU over the simulated PC's
// memory, a ROM of interrupt stubs, DOS and BIOS services, and the driver,
// entered whenever the program reaches the INT F1h of one of its routines.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cptdrv/cpu/cpu.h"
#include "cptdrv/dos/dos_pc.h"
#include "cptdrv/dos/input_events.h"
#include "cptdrv/dos/input_pacer.h"
#include "cptdrv/dos/pc_ports.h"
#include "cptdrv/dos/poll_watch.h"
#include "cptdrv/dos/program_loader.h"
#include "cptdrv/driver/driver.h"
#include "cptdrv/frame/driver_image.h"

namespace cpt::dos {

// A runaway program is stopped after this many instructions (a few seconds),
// each repetition of a string instruction and each byte or control block a DOS
// service handles counted as one.
inline constexpr uint64_t kDefaultMaxInstructions = 100'000'000;
// ... or after this long, whichever comes first.
inline constexpr double kDefaultMaxSeconds = 60;

// Every vector of the interrupt table starts out at a stub of its own in the
// ROM segment: INT n, RETF 2. A program that hooks a vector and chains to the
// old one thus reaches the service through its stub.
inline constexpr uint16_t kRomSegment = 0xF000;
inline constexpr uint16_t kStubBytes = 8;
inline constexpr uint16_t rom_stub_offset(uint8_t vector) { return uint16_t(vector * kStubBytes); }
// Past the stubs, the ROM's own code the Machine returns through: after the
// mouse's user handler (its registers restored, then IRET), and after a
// program's int 23h (where DOS decides whether the program goes on).
inline constexpr uint16_t kMouseHandlerReturn = 0x0800;
inline constexpr uint16_t kBreakHandlerReturn = 0x0810;

struct MachineOptions {
    uint64_t max_instructions = kDefaultMaxInstructions;
    double max_seconds = kDefaultMaxSeconds;
    std::ostream* console = nullptr;   // the program's and the driver's console output, as it comes
    std::ostream* trace = nullptr;     // one line per platform call
    bool keep_calls = false;           // keep every platform call for calls()
    std::optional<uint16_t> dos_free;  // largest free block once the driver is loaded
    // Virtual time: the pace of instructions and the date and time the program starts at.
    uint64_t instructions_per_second = kDefaultInstructionsPerSecond;
    Moment clock_start = kDefaultStart;
    std::vector<TimedEvent> input;  // played at their times
    InputPacer* pacer = nullptr;    // a live feed, asked at every tick and whenever the program waits
    // Called between slices of the run (a few milliseconds apart) by a watcher
    // of the running program; returning false stops it.
    std::function<bool()> between_slices;
};

struct Outcome {
    bool exited = false;  // by 4Ch, 00h or int 20h; otherwise stopped
    uint8_t exit_code = 0;
    std::string message;  // why the program was stopped
    uint64_t instructions = 0;
};

// A call the program makes into the driver, seen before the routine runs.
struct DriverCall {
    bool load = false;
    int slot = 0;           // first slot of the routine, when !load
    platform::FarPtr args;  // SS:SP+4, the last argument
};

class DriverCallListener {
public:
    virtual ~DriverCallListener() = default;
    virtual void driver_call(const DriverCall& call, const platform::Memory& memory) = 0;
    // Once the routine has run, with its result registers (before its RETF n).
    virtual void driver_returned(const DriverCall&, const platform::Registers&, const platform::Memory&) {}
};

class Machine final : private cpu::InterruptHandler, private cpu::FetchGuard, private cpu::PortHandler {
public:
    Machine(DosFiles files, MachineOptions options = {});

    // Throws ProgramError.
    void load(std::span<const uint8_t> program, const std::string& dos_path, const std::vector<std::string>& args);
    Outcome run();

    DosPc& pc() { return pc_; }
    cpu::Cpu& cpu() { return cpu_; }
    driver::Driver& driver() { return driver_; }
    const LoadedProgram& program() const { return program_; }
    const std::vector<platform::PlatformCall>& calls() const { return calls_; }
    uint64_t driver_calls() const { return driver_calls_; }
    void set_listener(DriverCallListener* listener) { listener_ = listener; }

    const VirtualClock& clock() const { return pc_.virtual_clock(); }
    // An event from a live feed, at the next virtual millisecond (at least one
    // past the last event's); what was queued, to be written as an input file.
    TimedEvent feed(const InputEvent& event);

private:
    // What a fetch may do with each byte of memory; only loaded driver images are guarded.
    enum class Fetch : uint8_t {
        Unguarded,     // no driver image's: anything goes
        Never,         // data, or code that is no routine's
        Entry,         // where a call or a return may arrive: thunks, stubs, the jump at 0
        Continuation,  // the rest of an instruction whose first byte was just fetched
        Return,        // the RETF after a thunk's INT, once that INT has trapped
    };
    struct DriverWindow {
        uint16_t segment = 0;
        uint32_t bytes = 0;
    };
    static constexpr uint32_t kNoFetch = 0xFFFFFFFF;

    bool interrupt(cpu::Cpu& cpu, uint8_t vector, cpu::InterruptKind kind) override;
    bool may_execute(uint32_t linear) override;
    uint32_t in(uint16_t port, unsigned bytes) override;
    void out(uint16_t port, uint32_t value, unsigned bytes) override;
    // Virtual time now, within a run of the processor too.
    uint64_t instant() const;

    bool driver_trap(uint16_t cs, uint16_t ip);
    bool service(uint8_t vector);
    platform::FarPtr asked_at(uint8_t vector, const cpu::CpuRegisters& c) const;
    void register_driver(const OverlayLoad& load);
    void stop(const std::string& what, uint16_t cs, uint16_t ip, const std::string& hint = "");
    void drain();
    // Stops the program once its time is up; true if it did.
    bool check_time(uint16_t cs, uint16_t ip);
    void mark(uint32_t linear, Fetch f);

    // Virtual time between runs of the processor: the events and ticks that
    // are due, and how long the processor may run before the next one.
    void deliver_due();
    void apply(const InputEvent& event);
    uint64_t instructions_until_due();
    // The program waits for input: time jumps to what comes next; false (and
    // the program stopped) when nothing will.
    bool pass_waiting_time();
    bool interrupts_on() const;
    bool vector_is_stub(uint8_t vector) const;
    // The processor's own entry into an interrupt: FLAGS, CS, IP pushed, IF and TF cleared.
    void enter_interrupt(platform::FarPtr handler);
    void push(cpu::CpuRegisters& c, uint16_t value);
    void call_mouse_handler(const MouseHandlerCall& call);
    // A key for a program that hooked int 09h: its bytes, one an interrupt.
    void send_key_byte();
    // What the BIOS's own int 09h does with the byte at port 60h.
    void bios_keyboard_interrupt();
    // int 23h owed by a DOS function: the program ends, or its handler runs and the function starts again.
    void call_break_handler(uint16_t cs, uint16_t ip);
    void break_handler_returned();
    // A program's end: its parent resumes past its 4B00h, or the first program's ends the run.
    void program_ended();

    MachineOptions options_;
    DosPc pc_;
    cpu::Cpu cpu_;
    driver::Driver driver_;
    LoadedProgram program_;
    std::vector<DriverWindow> windows_;  // in the order loaded
    std::vector<Fetch> fetch_;           // per linear address, once a driver is loaded
    uint32_t guard_begin_ = 0, guard_end_ = 0;
    uint32_t last_fetch_ = kNoFetch;
    uint32_t pending_return_ = kNoFetch;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<platform::PlatformCall> calls_;
    uint64_t driver_calls_ = 0;
    uint64_t host_calls_ = 0;  // driver calls, for the clock
    DriverCallListener* listener_ = nullptr;
    std::string stop_message_;

    std::vector<TimedEvent> input_;  // in time order; those before next_input_ have happened
    size_t next_input_ = 0;
    uint64_t ticks_done_ = 0;    // timer ticks delivered
    uint64_t masked_slice_ = 0;  // the next slice while an interrupt waits for IF (0: none waits)
    bool waiting_ = false;       // the program waits for a key, at wait_at_
    PollWatch polls_;
    PcPorts ports_;
    // The keyboard's bytes still to come to a hooked int 09h, each with the
    // stroke the BIOS stores on it (the key's make code) or none.
    struct KeyByte {
        uint8_t byte = 0;
        std::optional<KeyStroke> stroke;
    };
    std::deque<KeyByte> key_bytes_;
    std::optional<KeyStroke> stroke_at_port_;  // of the byte at port 60h
    uint64_t slice_start_ = 0;                 // the processor's count as the running slice began
    platform::FarPtr wait_at_;
    struct BreakReturn {
        uint16_t cs = 0, ip = 0, ss = 0, sp = 0;  // the DOS call to start again, and its stack
    } break_return_;
};

}  // namespace cpt::dos
