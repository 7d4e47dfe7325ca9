// An emulated real-mode x86 processor over the simulated PC's 1 MiB memory.
// The emulator itself stays inside src/cpu/ (cpu.cpp and the headers only it
// includes); the rest of the project sees only this interface.
#pragma once

#include <cstdint>
#include <memory>

#include "cptdrv/platform/memory.h"

namespace cpt::cpu {

struct CpuRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0, sp = 0;
    uint16_t ip = 0, flags = 0x0202;  // bit 1 always set; interrupts enabled
    uint16_t cs = 0, ds = 0, es = 0, ss = 0;
};

inline constexpr uint16_t kCarryFlag = 0x0001;
inline constexpr uint16_t kZeroFlag = 0x0040;
inline constexpr uint16_t kTrapFlag = 0x0100;
inline constexpr uint16_t kInterruptFlag = 0x0200;
// The flags a program can set: CF, PF, AF, ZF, SF, TF, IF, DF, OF.
inline constexpr uint16_t kProgramFlags = 0x0FD5;
inline constexpr uint16_t kAlwaysOneFlag = 0x0002;

inline constexpr uint8_t kDivideErrorVector = 0x00;
inline constexpr uint8_t kSingleStepVector = 0x01;
inline constexpr uint8_t kBoundRangeVector = 0x05;
inline constexpr uint8_t kInvalidOpcodeVector = 0x06;
inline constexpr uint8_t kGeneralProtectionVector = 0x0D;

// The longest instruction the processor accepts; a longer run of prefixes
// would keep the emulator in one step forever.
inline constexpr unsigned kMaxInstructionBytes = 15;

// Segment, operand and address size, LOCK and REP prefixes.
inline bool is_prefix(uint8_t b) {
    switch (b) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3: return true;
    default: return false;
    }
}

// The longest run of one repeated string instruction the emulator makes in one
// step; a longer one is made in parts, as an interrupted one resumes.
inline constexpr uint32_t kRepeatChunk = 0x10000;

// Software: an INT instruction. Fault: raised by an instruction that did not
// run. Trap: the single step after an instruction that began with TF set.
enum class InterruptKind : uint8_t { Software, Fault, Trap };

class Cpu;

// Called in place of the processor's own interrupt sequence. Returns true
// when the interrupt was handled; false lets the processor vector through
// the interrupt table as usual. For a software interrupt IP already points
// past the INT; for a fault it points at the faulting instruction. A divide
// error, a BOUND out of range, WRMSR or RDMSR (which this processor does not
// have: an invalid opcode) or an instruction longer than the processor accepts
// is raised before the instruction runs; when it is handled, the run ends there.
// The single-step trap is raised after the instruction, IP at the next one.
class InterruptHandler {
public:
    virtual ~InterruptHandler() = default;
    virtual bool interrupt(Cpu& cpu, uint8_t vector, InterruptKind kind) = 0;
};

// The devices behind the I/O ports. Without one every port reads all ones,
// as a floating bus does, and output goes nowhere.
class PortHandler {
public:
    virtual ~PortHandler() = default;
    // bytes is 1, 2 or 4; a wider access is the ports from port upwards, low first.
    virtual uint32_t in(uint16_t port, unsigned bytes) = 0;
    virtual void out(uint16_t port, uint32_t value, unsigned bytes) = 0;
};

// Decides, for each byte fetched as code from a guarded window, whether it
// may be executed; called in fetch order.
class FetchGuard {
public:
    virtual ~FetchGuard() = default;
    virtual bool may_execute(uint32_t linear) = 0;
};

enum class StopReason : uint8_t {
    Stopped,           // stop() was called
    Halted,            // HLT
    InstructionLimit,  // the budget of run() was used up
    FetchRefused,      // a fetch from a guarded window was refused
};

struct RunResult {
    StopReason reason = StopReason::Stopped;
    uint64_t instructions = 0;  // executed by this run
};

class Cpu {
public:
    explicit Cpu(platform::Memory& memory);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    CpuRegisters registers() const;
    // Segment registers are loaded the way the processor loads them, base included.
    void set_registers(const CpuRegisters& r);

    // CS:IP of the instruction being executed (during a callback: the one that raised it).
    uint16_t instruction_cs() const;
    uint16_t instruction_ip() const;
    bool protected_mode() const;

    // Runs until stopped, halted or max_instructions have executed. Each
    // repetition of a repeated string instruction counts as one instruction,
    // and so does each unit charge() adds; a repetition cut short by the
    // budget leaves IP at the instruction and CX at what is left, as an
    // interrupt would. The count is the CPU's own: no instruction reaches it
    // (RDTSC reads it; WRMSR is no instruction of this processor).
    RunResult run(uint64_t max_instructions);
    // From a callback: counts units of work done on the program's behalf
    // against the budget of run(), as if that many instructions had executed.
    void charge(uint64_t units);
    // From a callback: ends run() once the current instruction is finished.
    void stop();

    void set_interrupt_handler(InterruptHandler* handler) { interrupt_handler_ = handler; }
    void set_port_handler(PortHandler* handler) { port_handler_ = handler; }
    // Instructions (and charged units) executed so far, over every run; from a
    // callback, those before the current instruction.
    uint64_t executed() const;
    // Fetches from linear [begin, end) are asked of the guard; a refused one stops run().
    void set_fetch_guard(uint32_t begin, uint32_t end, FetchGuard* guard);
    // Whether (and where) this run refused a fetch; what the emulator does with the
    // byte it was given instead is of no interest once this is set.
    bool fetch_refused() const { return fetch_refused_; }
    uint32_t refused_fetch() const { return refused_fetch_; }
    // The refused byte as the program addressed it: CS and the offset from its base.
    platform::FarPtr refused_fetch_address() const { return refused_at_; }

    platform::Memory& memory() { return memory_; }

    struct Emulator;  // the emulator's state and its callbacks

private:
    bool fetch_allowed(uint32_t linear, uint32_t addressed, unsigned bytes);

    platform::Memory& memory_;
    std::unique_ptr<Emulator> emu_;
    InterruptHandler* interrupt_handler_ = nullptr;
    PortHandler* port_handler_ = nullptr;
    FetchGuard* guard_ = nullptr;
    uint32_t refused_fetch_ = 0;
    platform::FarPtr refused_at_;
    bool fetch_refused_ = false;
    bool stop_requested_ = false;
    bool loaded_ = false;  // segment registers set once, base included
};

}  // namespace cpt::cpu
