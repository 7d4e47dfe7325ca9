#include "cptdrv/dos/machine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>

#include "cptdrv/frame/dispatch.h"
#include "cptdrv/frame/entry_table.h"

namespace cpt::dos {

namespace {

constexpr uint8_t kProgramEndVector = 0x20;
constexpr uint8_t kIntOpcode = 0xCD;
constexpr uint8_t kInt3Opcode = 0xCC;
constexpr uint8_t kIntoOpcode = 0xCE;
constexpr uint8_t kIretOpcode = 0xCF;

// The program runs in slices of this many instructions, its time checked after
// each, after every few driver calls (a call may draw the whole display) and
// after every service (opening a file searches its folder).
constexpr uint64_t kSliceInstructions = uint64_t(1) << 20;
constexpr uint64_t kCallsPerClockCheck = 64;
// While an interrupt is owed and the interrupt flag is clear, the processor
// runs a few instructions at a time, so that the interrupt comes soon after
// the flag is set again: 16 at first, twice as many each time the flag is
// still clear, up to 4096 for a program that keeps interrupts off for long.
constexpr uint64_t kMaskedSlice = 16;
constexpr uint64_t kMaxMaskedSlice = 4096;
// Delivered input events are forgotten in batches of this many.
constexpr size_t kForgetEvents = 4096;

// After the mouse's user handler: the interrupted program's registers
// (pushed AX, BX, CX, DX, SI, DI, BP, DS, ES) popped, then IRET.
constexpr uint8_t kMouseReturnCode[] = {kIntOpcode, 0x33, 0x07, 0x1F, 0x5D, 0x5F,
                                        0x5E,       0x5A, 0x59, 0x5B, 0x58, kIretOpcode};

// 1234h:0010h is 12350h; the mask wraps sums that pass the top of memory.
uint32_t linear(uint16_t seg, uint16_t off) { return ((uint32_t(seg) << 4) + off) & platform::kAddressMask; }

std::string seconds_text(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02Xh", v & 0xFF);
    return buf;
}

std::string address(uint16_t seg, uint16_t off) { return platform::to_string({off, seg}); }

std::string fault_name(uint8_t vector) {
    switch (vector) {
    case 0x00: return "divide error";
    case 0x05: return "BOUND range exceeded (int 05h)";
    case 0x06: return "invalid opcode (int 06h)";
    case 0x0D: return "general protection fault (int 0Dh)";
    default: return "CPU fault " + hex2(vector);
    }
}

// Whether the instruction at cs:ip is INT vector (or INT3, INTO), past any
// prefixes: a prefixed INT is still one.
bool is_interrupt_instruction(const platform::Memory& m, uint16_t cs, uint16_t ip, uint8_t vector) {
    uint16_t at = ip;
    for (unsigned n = 0; n + 1 < cpu::kMaxInstructionBytes; ++n, ++at) {
        const uint8_t b = m.read8({at, cs});
        if (!cpu::is_prefix(b)) break;
    }
    const uint8_t op = m.read8({at, cs});
    return (op == kIntOpcode && m.read8({uint16_t(at + 1), cs}) == vector) || (op == kInt3Opcode && vector == 3) ||
           (op == kIntoOpcode && vector == 4);
}

// CS:IP, SS:SP and the flags other than carry have no place in the platform registers.
platform::Registers to_platform(const cpu::CpuRegisters& c) {
    platform::Registers r;
    r.ax = c.ax, r.bx = c.bx, r.cx = c.cx, r.dx = c.dx;
    r.si = c.si, r.di = c.di, r.bp = c.bp;
    r.ds = c.ds, r.es = c.es;
    r.carry = (c.flags & cpu::kCarryFlag) != 0;
    return r;
}

void from_platform(const platform::Registers& r, cpu::CpuRegisters& c) {
    c.ax = r.ax, c.bx = r.bx, c.cx = r.cx, c.dx = r.dx;
    c.si = r.si, c.di = r.di, c.bp = r.bp;
    c.ds = r.ds, c.es = r.es;
    c.flags = uint16_t(r.carry ? (c.flags | cpu::kCarryFlag) : (c.flags & ~cpu::kCarryFlag));
    if (r.zero) c.flags = uint16_t(*r.zero ? (c.flags | cpu::kZeroFlag) : (c.flags & ~cpu::kZeroFlag));
}

std::string unsupported(uint8_t vector, const cpu::CpuRegisters& c) {
    const uint8_t ah = uint8_t(c.ax >> 8), al = uint8_t(c.ax);
    switch (vector) {
    case platform::kDosVector:
        return "unsupported DOS function " + hex2(ah) + (ah == 0x4B || ah == 0x44 ? " AL=" + hex2(al) : "");
    case platform::kVideoVector: return "unsupported video BIOS function " + hex2(ah);
    case platform::kSystemVector: return "unsupported system service int 15h AH=" + hex2(ah) + " AL=" + hex2(al);
    case kMouseVector: return "unsupported mouse function " + hex2(ah).substr(0, 2) + hex2(al);  // chosen by AX
    case frame::kTrapVector: return "INT F1h that is no driver routine";
    default: return "unsupported interrupt " + hex2(vector) + " (AH=" + hex2(ah) + ")";
    }
}

}  // namespace

Machine::Machine(DosFiles files, MachineOptions options)
    : options_(options),
      pc_(std::move(files)),
      cpu_(pc_.memory()),
      driver_(pc_),
      ports_(options.instructions_per_second) {
    platform::Memory& m = pc_.memory();
    for (int v = 0; v < 256; ++v) {
        const uint16_t stub = rom_stub_offset(uint8_t(v));
        m.write16({uint16_t(v * 4), 0}, stub);
        m.write16({uint16_t(v * 4 + 2), 0}, kRomSegment);
        m.write8({stub, kRomSegment}, kIntOpcode);
        m.write8({uint16_t(stub + 1), kRomSegment}, uint8_t(v));
        m.write8({uint16_t(stub + 2), kRomSegment}, frame::kRetfNOpcode);  // keeps the flags the service set
        m.write16({uint16_t(stub + 3), kRomSegment}, 2);
    }
    // The timer's interrupt counts the tick, calls int 1Ch and returns as an interrupt does.
    const uint16_t timer = rom_stub_offset(kTimerVector);
    const uint8_t timer_code[] = {kIntOpcode, kTimerVector, kIntOpcode, kUserTickVector, kIretOpcode};
    for (uint16_t i = 0; i < sizeof timer_code; ++i) m.write8({uint16_t(timer + i), kRomSegment}, timer_code[i]);
    for (uint16_t i = 0; i < sizeof kMouseReturnCode; ++i)
        m.write8({uint16_t(kMouseHandlerReturn + i), kRomSegment}, kMouseReturnCode[i]);
    m.write8({kBreakHandlerReturn, kRomSegment}, kIntOpcode);
    m.write8({uint16_t(kBreakHandlerReturn + 1), kRomSegment}, kCtrlCVector);
    m.write8({uint16_t(kBreakHandlerReturn + 2), kRomSegment}, kIretOpcode);

    pc_.set_virtual_clock(VirtualClock(options_.instructions_per_second, options_.clock_start));
    input_ = std::move(options_.input);
    options_.input.clear();
    // The single-step trap of a program that does not hook it returns at once, as the BIOS's does.
    m.write8({rom_stub_offset(cpu::kSingleStepVector), kRomSegment}, kIretOpcode);
    cpu_.set_interrupt_handler(this);
    cpu_.set_port_handler(this);
    pc_.set_overlay_listener([this](const OverlayLoad& load) { register_driver(load); });
}

void Machine::load(std::span<const uint8_t> program, const std::string& dos_path,
                   const std::vector<std::string>& args) {
    program_ = load_program(pc_, program, dos_path, args);
    cpu_.set_registers(program_.registers);
}

Outcome Machine::run() {
    const auto budget = std::chrono::duration<double>(options_.max_seconds);
    deadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
    pc_.set_input_deadline(deadline_);
    uint64_t left = options_.max_instructions;
    cpu::RunResult r;
    Outcome o;
    for (;;) {
        deliver_due();
        if (waiting_ && !pass_waiting_time()) {
            r.reason = cpu::StopReason::Stopped;
            break;
        }
        // Virtual time counts what the processor reports it ran; the slice ends at the next tick or event.
        slice_start_ = cpu_.executed();
        r = cpu_.run(std::min({left, kSliceInstructions, instructions_until_due()}));
        o.instructions += r.instructions;
        pc_.virtual_clock().advance(r.instructions);
        left -= std::min(left, r.instructions);
        if (r.reason == cpu::StopReason::Stopped && waiting_ && stop_message_.empty() && !pc_.exit_code()) continue;
        if (r.reason != cpu::StopReason::InstructionLimit || left == 0) break;
        const cpu::CpuRegisters c = cpu_.registers();
        if (check_time(c.cs, c.ip)) {
            r.reason = cpu::StopReason::Stopped;
            break;
        }
        if (options_.between_slices) {
            drain();  // the console's text onto its stream before the watcher looks
            if (!options_.between_slices()) {
                stop("ended from outside", c.cs, c.ip);
                r.reason = cpu::StopReason::Stopped;
                break;
            }
        }
    }
    drain();
    if (pc_.exit_code()) {
        o.exited = true;
        o.exit_code = *pc_.exit_code();
        return o;
    }
    const cpu::CpuRegisters c = cpu_.registers();
    if (!stop_message_.empty() && r.reason != cpu::StopReason::FetchRefused) {
        o.message = stop_message_;
        return o;
    }
    switch (r.reason) {
    case cpu::StopReason::Halted: o.message = "HLT at " + address(c.cs, uint16_t(c.ip - 1)); break;
    case cpu::StopReason::InstructionLimit:
        o.message = "instruction limit of " + std::to_string(options_.max_instructions) + " reached at " +
                    address(c.cs, c.ip) + "; --max-instructions raises it";
        break;
    case cpu::StopReason::FetchRefused: {
        // As the program addressed it.
        const platform::FarPtr at = cpu_.refused_fetch_address();
        o.message = "far call into the driver at " + address(at.segment, at.offset) + ", which is no routine";
        break;
    }
    case cpu::StopReason::Stopped: o.message = "stopped at " + address(c.cs, c.ip); break;
    }
    return o;
}

TimedEvent Machine::feed(const InputEvent& event) {
    uint64_t at = pc_.virtual_clock().now_ms() + 1;
    if (!input_.empty()) at = std::max(at, input_.back().at_ms + 1);
    input_.push_back({at, event});
    return input_.back();
}

bool Machine::vector_is_stub(uint8_t vector) const {
    const platform::Memory& m = pc_.memory();
    return m.interrupt_vector(vector) == platform::FarPtr{rom_stub_offset(vector), kRomSegment};
}

// A program that waits for input waits in the BIOS, with interrupts on.
bool Machine::interrupts_on() const { return waiting_ || (cpu_.registers().flags & cpu::kInterruptFlag); }

void Machine::push(cpu::CpuRegisters& c, uint16_t value) {
    c.sp = uint16_t(c.sp - 2);
    pc_.memory().write16({c.sp, c.ss}, value);
}

void Machine::enter_interrupt(platform::FarPtr handler) {
    cpu::CpuRegisters c = cpu_.registers();
    push(c, c.flags);
    push(c, c.cs);
    push(c, c.ip);
    c.flags = uint16_t(c.flags & ~(cpu::kInterruptFlag | cpu::kTrapFlag));
    c.cs = handler.segment;
    c.ip = handler.offset;
    cpu_.set_registers(c);
    waiting_ = false;  // once the handler returns, the wait is asked again
}

void Machine::call_mouse_handler(const MouseHandlerCall& call) {
    enter_interrupt({kMouseHandlerReturn + 2, kRomSegment});  // its IRET ends the interrupt
    cpu::CpuRegisters c = cpu_.registers();
    for (uint16_t v : {c.ax, c.bx, c.cx, c.dx, c.si, c.di, c.bp, c.ds, c.es}) push(c, v);
    push(c, kRomSegment);  // the handler's RETF comes back to the ROM, which restores the registers
    push(c, kMouseHandlerReturn);
    c.ax = call.mask, c.bx = call.buttons, c.cx = call.x, c.dx = call.y;
    c.si = call.mickeys_x, c.di = call.mickeys_y;
    c.cs = call.handler.segment;
    c.ip = call.handler.offset;
    cpu_.set_registers(c);
}

void Machine::call_break_handler(uint16_t cs, uint16_t ip) {
    if (vector_is_stub(kCtrlCVector)) {  // DOS's own handler ends the program
        pc_.terminate(0, ExitKind::Break);
        program_ended();
        return;
    }
    cpu::CpuRegisters c = cpu_.registers();
    break_return_ = {cs, ip, c.ss, c.sp};
    push(c, c.flags);
    push(c, kRomSegment);
    push(c, kBreakHandlerReturn);
    c.flags = uint16_t(c.flags & ~(cpu::kInterruptFlag | cpu::kTrapFlag));
    const platform::FarPtr handler = pc_.memory().interrupt_vector(kCtrlCVector);
    c.ip = handler.offset;
    c.cs = handler.segment;
    cpu_.set_registers(c);
}

// The handler returned by IRET, or by RETF leaving its FLAGS on the stack: then
// a set carry flag ends the program. Otherwise the DOS function starts again.
void Machine::break_handler_returned() {
    cpu::CpuRegisters c = cpu_.registers();
    if (c.sp == uint16_t(break_return_.sp - 2)) {
        c.sp = uint16_t(c.sp + 2);
        if (c.flags & cpu::kCarryFlag) {
            pc_.terminate(0, ExitKind::Break);
            program_ended();
            return;
        }
    }
    c.cs = break_return_.cs;
    c.ip = break_return_.ip;
    cpu_.set_registers(c);
}

void Machine::apply(const InputEvent& e) {
    Keyboard& keyboard = pc_.keyboard();
    keyboard.release_modifiers();  // a key's Shift, Ctrl and Alt are held until the next event
    switch (e.kind) {
    case InputEvent::Kind::Key:
        if (e.key.code == kBreakCode) {
            keyboard.press_break();
            if (vector_is_stub(kBreakVector) || !interrupts_on()) {
                pc_.console_functions().note_break();
            } else {
                enter_interrupt(pc_.memory().interrupt_vector(kBreakVector));
            }
        } else if (!vector_is_stub(kKeyboardIrqVector)) {
            // The program hears the keyboard itself: the key's bytes go to its handler.
            const ScanCodes codes = scan_codes(e.key);
            for (size_t i = 0; i < codes.bytes.size(); ++i)
                key_bytes_.push_back({codes.bytes[i], i == codes.key_make ? std::optional(e.key) : std::nullopt});
        } else {
            keyboard.press(e.key);
        }
        break;
    case InputEvent::Kind::Move: pc_.mouse().move_to(e.x, e.y); break;
    case InputEvent::Kind::Press: pc_.mouse().press(e.button); break;
    case InputEvent::Kind::Release: pc_.mouse().release(e.button); break;
    }
}

void Machine::deliver_due() {
    const VirtualClock& clock = pc_.virtual_clock();
    const uint64_t now = clock.instant();
    while (next_input_ < input_.size() && clock.from_ms(input_[next_input_].at_ms) <= now)
        apply(input_[next_input_++].event);
    if (next_input_ >= kForgetEvents) {
        input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(next_input_));
        next_input_ = 0;
    }
    const uint64_t due = clock.ticks_by(now);
    if (due > ticks_done_ && interrupts_on()) {
        if (vector_is_stub(kTimerVector) && vector_is_stub(kUserTickVector)) {
            // Nobody listens: the BIOS's count is all a tick changes.
            for (; ticks_done_ < due; ++ticks_done_) pc_.bios_tick();
        } else {
            ++ticks_done_;
            enter_interrupt(pc_.memory().interrupt_vector(kTimerVector));
        }
        if (options_.pacer) options_.pacer->tick(*this);
    }
    if (pc_.mouse().handler_due() && interrupts_on()) call_mouse_handler(*pc_.mouse().take_handler_call());
    if (!key_bytes_.empty() && !ports_.keyboard_in_service() && interrupts_on()) send_key_byte();
}

void Machine::send_key_byte() {
    const KeyByte k = key_bytes_.front();
    key_bytes_.pop_front();
    ports_.keyboard_sends(k.byte);
    stroke_at_port_ = k.stroke;
    if (vector_is_stub(kKeyboardIrqVector)) {  // unhooked since: the BIOS takes it
        bios_keyboard_interrupt();
        return;
    }
    enter_interrupt(pc_.memory().interrupt_vector(kKeyboardIrqVector));
}

void Machine::bios_keyboard_interrupt() {
    if (stroke_at_port_) pc_.keyboard().press(*stroke_at_port_);
    else if (is_modifier_break(ports_.keyboard_byte())) pc_.keyboard().release_modifiers();
    stroke_at_port_.reset();
    ports_.end_keyboard_interrupt();
}

uint64_t Machine::instructions_until_due() {
    const VirtualClock& clock = pc_.virtual_clock();
    const uint64_t now = clock.instant();
    if (clock.ticks_by(now) > ticks_done_ || pc_.mouse().handler_due() || !key_bytes_.empty()) {  // held back
        const uint64_t slice = std::max(masked_slice_, kMaskedSlice);
        masked_slice_ = std::min(slice * 2, kMaxMaskedSlice);
        return slice;
    }
    masked_slice_ = 0;
    uint64_t next = clock.tick_instant(ticks_done_ + 1);
    if (next_input_ < input_.size()) next = std::min(next, clock.from_ms(input_[next_input_].at_ms));
    return next > now ? next - now : 1;
}

bool Machine::pass_waiting_time() {
    if (check_time(uint16_t(wait_at_.segment), wait_at_.offset)) return false;
    // A key's bytes still on their way to a handler that has ended the last one's interrupt.
    if (!key_bytes_.empty() && !ports_.keyboard_in_service()) {
        deliver_due();
        waiting_ = false;
        return true;
    }
    VirtualClock& clock = pc_.virtual_clock();
    const uint64_t next_tick = clock.tick_instant(ticks_done_ + 1);
    if (next_input_ >= input_.size() && options_.pacer && !options_.pacer->wait(*this, next_tick)) {
        stop("input ended while the program waited for a key", wait_at_.segment, wait_at_.offset);
        return false;
    }
    const bool ticks_heard = !vector_is_stub(kTimerVector) || !vector_is_stub(kUserTickVector);
    uint64_t target = next_tick;
    if (next_input_ < input_.size()) {
        // Ticks nobody hears are counted on the way; a handler hears each of them.
        const uint64_t event = clock.from_ms(input_[next_input_].at_ms);
        target = ticks_heard ? std::min(event, next_tick) : event;
    } else if (!options_.pacer) {
        stop("input ended while the program waited for a key", wait_at_.segment, wait_at_.offset);
        return false;
    }
    clock.jump_to(target);
    deliver_due();
    waiting_ = false;  // the program asks again
    return true;
}

bool Machine::check_time(uint16_t cs, uint16_t ip) {
    if (std::chrono::steady_clock::now() < deadline_) return false;
    stop("time limit of " + seconds_text(options_.max_seconds) + " s reached", cs, ip, "; --max-seconds raises it");
    return true;
}

bool Machine::interrupt(cpu::Cpu& cpu, uint8_t vector, cpu::InterruptKind kind) {
    const uint16_t cs = cpu.instruction_cs(), ip = cpu.instruction_ip();
    if (cpu.fetch_refused()) return true;                // run() reports the refused fetch
    if (kind == cpu::InterruptKind::Trap) return false;  // through the table, to the program's handler or the BIOS's
    const platform::Memory& m = pc_.memory();
    if (kind == cpu::InterruptKind::Software && cpu.protected_mode()) {
        stop("int " + hex2(vector) + " in protected mode, where neither DOS nor the BIOS serves it,", cs, ip);
        return true;
    }
    // The emulator raises some faults (divide error) as if by an INT: only an
    // INT instruction is one. A fault goes to the program's own handler when it
    // has set one, as a C library's divide-error handler is, and stops the
    // program where nothing of its own would take it.
    if (kind == cpu::InterruptKind::Fault || !is_interrupt_instruction(m, cs, ip, vector)) {
        if (!vector_is_stub(vector)) return false;
        stop(fault_name(vector), cs, ip);
        return true;
    }
    if (vector == frame::kTrapVector && driver_trap(cs, ip)) return true;
    if (vector == kKeyboardIrqVector && (cs == kRomSegment || vector_is_stub(vector))) {
        bios_keyboard_interrupt();
        return true;
    }
    if (cs == kRomSegment && ip == kMouseHandlerReturn) {
        pc_.mouse().handler_returned();
        return true;
    }
    if (cs == kRomSegment && ip == kBreakHandlerReturn) {
        break_handler_returned();
        return true;
    }

    const uint16_t stub = rom_stub_offset(vector);
    const bool at_stub = cs == kRomSegment && ip == stub;
    const bool hooked = m.interrupt_vector(vector) != platform::FarPtr{stub, kRomSegment};
    if (!at_stub && hooked) return false;  // the program's own handler, entered as a real INT
    if (service(vector)) return true;

    const cpu::CpuRegisters c = cpu.registers();
    uint16_t at_cs = cs, at_ip = ip;
    if (at_stub) {  // report the INT that led here through the program's handler
        at_ip = uint16_t(m.read16({c.sp, c.ss}) - 2);
        at_cs = m.read16({uint16_t(c.sp + 2), c.ss});
    }
    stop(unsupported(vector, c), at_cs, at_ip);
    return true;
}

uint64_t Machine::instant() const { return pc_.virtual_clock().instant() + (cpu_.executed() - slice_start_); }

uint32_t Machine::in(uint16_t port, unsigned bytes) {
    uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value |= uint32_t(ports_.in(uint16_t(port + i), instant())) << (8 * i);
    return value;
}

void Machine::out(uint16_t port, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i) ports_.out(uint16_t(port + i), uint8_t(value >> (8 * i)), instant());
}

bool Machine::driver_trap(uint16_t cs, uint16_t ip) {
    const platform::Memory& m = pc_.memory();
    // An image the program loaded by itself is known by the jump that starts it.
    const bool known =
        std::any_of(windows_.begin(), windows_.end(), [cs](const DriverWindow& w) { return w.segment == cs; }) ||
        (m.read8({0, cs}) == frame::kNearJumpOpcode && m.read16({1, cs}) == frame::kLoadRoutineOffset - 3);
    if (!known) return false;

    const std::optional<frame::Routine> routine = frame::routine_at(ip);
    if (!routine) return false;
    cpu::CpuRegisters c = cpu_.registers();
    const DriverCall call{routine->load, routine->slot, {uint16_t(c.sp + 4), c.ss}};
    if (listener_) listener_->driver_call(call, m);
    platform::Registers r = to_platform(c);
    try {
        frame::dispatch(driver_, *routine, {cs, ip, c.ss, c.sp}, r);
    } catch (const std::exception& e) {
        stop(std::string("the driver failed: ") + e.what() + ", called", cs, ip);
        return true;
    }
    ++driver_calls_;
    polls_.activity();
    if (listener_) listener_->driver_returned(call, r, m);
    if (const uint64_t work = pc_.take_work()) cpu_.charge(work);
    drain();
    from_platform(r, c);
    // The thunk's own RETF n, carried out here as the processor would: one emulated
    // instruction fewer a call. Bytes a program put there instead run on the processor.
    const uint16_t after = uint16_t(ip + 2);
    const uint8_t op = m.read8({after, cs});
    if (op == frame::kRetfNOpcode || op == frame::kRetfOpcode) {
        const uint16_t n = op == frame::kRetfNOpcode ? m.read16({uint16_t(after + 1), cs}) : 0;
        c.ip = m.read16({c.sp, c.ss});
        c.cs = m.read16({uint16_t(c.sp + 2), c.ss});
        c.sp = uint16_t(c.sp + 4 + n);
        cpu_.charge(1);
    } else {
        pending_return_ = linear(cs, after);
    }
    cpu_.set_registers(c);
    if (++host_calls_ % kCallsPerClockCheck == 0) check_time(cs, ip);
    if (!stop_message_.empty()) cpu_.stop();
    return true;
}

bool Machine::service(uint8_t vector) {
    if (vector == kProgramEndVector) {
        pc_.terminate(0);
        cpu_.charge(pc_.take_work());
        program_ended();
        return true;
    }
    cpu::CpuRegisters c = cpu_.registers();
    platform::Registers r = to_platform(c);
    const platform::Registers in = r;
    pc_.interrupt(vector, r);
    cpu_.charge(pc_.take_work());
    const bool supported = pc_.calls().empty() || pc_.calls().back().supported;
    const DosPc::Owed owed = pc_.take_owed();
    if (owed == DosPc::Owed::Wait) pc_.clear_calls();  // asked again and traced once it is answered
    drain();
    if (!supported) return false;
    const uint16_t cs = cpu_.instruction_cs(), ip = cpu_.instruction_ip();
    if (owed == DosPc::Owed::Wait) {
        // The INT runs again, with the registers it had, once time has passed.
        c.cs = cs;
        c.ip = ip;
        cpu_.set_registers(c);
        wait_at_ = asked_at(vector, c);
        waiting_ = true;
        cpu_.stop();
        return true;
    }
    if (owed == DosPc::Owed::Break) {
        cpu_.set_registers(c);
        call_break_handler(cs, ip);
        return true;
    }
    if (owed == DosPc::Owed::Exec) {  // the parent goes on past its INT once the child has ended
        cpu_.set_registers(pc_.start_child(c));
        check_time(cs, ip);
        return true;
    }
    if (const std::optional<cpu::CpuRegisters> parent = pc_.take_resume()) {
        cpu_.set_registers(*parent);
        check_time(cs, ip);
        return true;
    }
    const platform::FarPtr at = asked_at(vector, c);
    from_platform(r, c);
    cpu_.set_registers(c);
    const VirtualClock& clock = pc_.virtual_clock();
    const bool input_ended = next_input_ >= input_.size() && !options_.pacer;
    if (const std::optional<const char*> what = polls_.observe(classify_poll(vector, in, r), clock.instant(),
                                                               input_ended, clock.rate() * kPollGraceSeconds))
        stop(std::string("input ended while the program waited for ") + *what, at.segment, at.offset);
    check_time(cpu_.instruction_cs(), cpu_.instruction_ip());  // after every service, whatever it cost
    if (pc_.exit_code() || !stop_message_.empty()) cpu_.stop();
    return true;
}

void Machine::program_ended() {
    if (const std::optional<cpu::CpuRegisters> parent = pc_.take_resume()) {
        cpu_.set_registers(*parent);
    } else {
        cpu_.stop();
    }
}

// The INT the program asked by: the one being carried out, or, at a stub the
// program's own handler chained to, the INT that led there.
platform::FarPtr Machine::asked_at(uint8_t vector, const cpu::CpuRegisters& c) const {
    const uint16_t cs = cpu_.instruction_cs(), ip = cpu_.instruction_ip();
    if (cs != kRomSegment || ip != rom_stub_offset(vector)) return {ip, cs};
    const platform::Memory& m = pc_.memory();
    return {uint16_t(m.read16({c.sp, c.ss}) - 2), m.read16({uint16_t(c.sp + 2), c.ss})};
}

void Machine::mark(uint32_t at, Fetch f) { fetch_[at & platform::kAddressMask] = f; }

// Runs for each overlay once its image is in memory, and rebuilds the marks for the bytes it
// covers.
void Machine::register_driver(const OverlayLoad& load) {
    const uint32_t base = uint32_t(load.segment) << 4;
    // The map is made when the first driver arrives. Overlays loaded before that need no marks,
    // since the map starts out all Unguarded.
    if (fetch_.empty()) {
        if (!load.is_driver) return;
        fetch_.assign(platform::kAddressSpace, Fetch::Unguarded);
    }
    // Whatever this overlay covers is its own now, guarded only if it is a driver.
    for (uint32_t i = 0; i < load.image_bytes; ++i) mark(base + i, load.is_driver ? Fetch::Never : Fetch::Unguarded);
    // Another overlay loaded over a driver has now lifted the guard from the bytes it covers; it
    // gets no window of its own.
    if (!load.is_driver) return;

    // The first byte may be jumped to, the rest only reached in sequence. Marks stop at the end of
    // the image, so a short one can't mark memory beyond it.
    auto instruction = [&](uint32_t at, uint32_t length) {
        if (at >= load.image_bytes) return;
        mark(base + at, Fetch::Entry);
        for (uint32_t i = 1; i < length && at + i < load.image_bytes; ++i) mark(base + at + i, Fetch::Continuation);
    };
    // With arguments the thunk is five bytes: Entry, Continuation, Return, Continuation,
    // Continuation. Without them it ends at the one-byte RETF.
    auto thunk = [&](uint32_t at, uint8_t arg_bytes) {
        instruction(at, 2);  // INT F1h
        if (at + 2 < load.image_bytes) mark(base + at + 2, Fetch::Return);
        if (arg_bytes) {  // RETF n: its count follows
            for (uint32_t i = 3; i < 5 && at + i < load.image_bytes; ++i) mark(base + at + i, Fetch::Continuation);
        }
    };
    instruction(0, 3);  // the jump to the load routine
    instruction(frame::kStubsOffset, 1);
    // After the one-byte first stub, the others follow three bytes apart up to the entry table.
    for (uint32_t at = frame::kStubsOffset + 1; at < frame::kEntryTableOffset; at += 3) instruction(at, 3);
    thunk(frame::kLoadRoutineOffset, 4);
    for (int slot = 0; slot < frame::kSlotCount; ++slot)
        thunk(frame::routine_offset({false, slot}), frame::kEntryTable[size_t(slot)].arg_bytes);
    // Added before the guard is widened, which relies on a size of 1 to know the first driver.
    windows_.push_back({load.segment, load.image_bytes});
    // One window over every image: the fetches between them ask the map and find them unguarded.
    const uint32_t end = std::min(base + load.image_bytes, platform::kAddressSpace);
    // guard_begin_ starts at 0, and a minimum with that would stretch the guard down to address 0,
    // so the first driver sets it outright. For the end, a maximum with 0 is right from the start.
    guard_begin_ = windows_.size() == 1 ? base : std::min(guard_begin_, base);
    guard_end_ = std::max(guard_end_, end);
    cpu_.set_fetch_guard(guard_begin_, guard_end_, this);

    // The limit is applied at each driver load. If less than that is free, the program is stopped
    // rather than run with less memory than asked for.
    if (options_.dos_free && !pc_.dos().limit_largest_free(*options_.dos_free)) {
        const cpu::CpuRegisters c = cpu_.registers();
        stop("--dos-free " + std::to_string(*options_.dos_free) + ": the largest free DOS block is only " +
                 std::to_string(pc_.dos().largest_free()) + " paragraphs once the driver is loaded, by the call",
             cpu_.instruction_cs(), uint16_t(c.ip - 2));
    }
}

// Decides on one fetched byte from its mark and the fetch before it. For an INT at 20010h,
// fetching 20010h passes as Entry and sets last_fetch_, so 20011h passes as its Continuation; a
// jump straight to 20011h is refused.
bool Machine::may_execute(uint32_t at) {
    const Fetch f = fetch_[at];
    const bool ok = f == Fetch::Unguarded || f == Fetch::Entry || (f == Fetch::Continuation && last_fetch_ + 1 == at) ||
                    (f == Fetch::Return && pending_return_ == at);
    // The permission serves for one fetch; the next return needs its INT to trap again.
    if (f == Fetch::Return) pending_return_ = kNoFetch;
    // An unguarded or refused byte breaks the sequence, so no Continuation can follow it.
    last_fetch_ = ok && f != Fetch::Unguarded ? at : kNoFetch;
    return ok;
}

void Machine::stop(const std::string& what, uint16_t cs, uint16_t ip, const std::string& hint) {
    if (stop_message_.empty()) stop_message_ = what + " at " + address(cs, ip) + hint;
    cpu_.stop();
}

void Machine::drain() {
    for (const platform::PlatformCall& call : pc_.calls()) {
        if (options_.trace) *options_.trace << describe(call) << '\n';
        if (options_.keep_calls) calls_.push_back(call);
    }
    pc_.clear_calls();
    // Passed on as it comes and forgotten, so that memory stays flat whatever a program writes.
    const std::string& text = pc_.console();
    if (options_.console && !text.empty()) {
        options_.console->write(text.data(), std::streamsize(text.size()));
        options_.console->flush();
        // Nothing the program writes from here on could be seen: it goes no further.
        if (!*options_.console)
            stop("its console output could not be written", cpu_.instruction_cs(), cpu_.instruction_ip());
    }
    pc_.clear_console();
}

}  // namespace cpt::dos
