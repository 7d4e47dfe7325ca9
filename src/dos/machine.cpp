#include "dos/machine.h"

#include <cstdio>
#include <exception>

#include "frame/dispatch.h"
#include "frame/entry_table.h"

namespace cpt::dos {

namespace {

constexpr uint8_t kProgramEndVector = 0x20;
constexpr uint8_t kIntOpcode = 0xCD;
constexpr uint8_t kInt3Opcode = 0xCC;
constexpr uint8_t kIntoOpcode = 0xCE;

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02Xh", v & 0xFF);
    return buf;
}

std::string address(uint16_t seg, uint16_t off) { return platform::to_string({off, seg}); }

std::string fault_name(uint8_t vector) {
    switch (vector) {
    case 0x00: return "divide error (int 00h)";
    case 0x06: return "invalid opcode (int 06h)";
    case 0x0D: return "general protection fault (int 0Dh)";
    default: return "CPU fault " + hex2(vector);
    }
}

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
}

std::string unsupported(uint8_t vector, const cpu::CpuRegisters& c) {
    const uint8_t ah = uint8_t(c.ax >> 8), al = uint8_t(c.ax);
    switch (vector) {
    case platform::kDosVector:
        return "unsupported DOS function " + hex2(ah) + (ah == 0x4B || ah == 0x44 ? " AL=" + hex2(al) : "");
    case platform::kVideoVector: return "unsupported video BIOS function " + hex2(ah);
    case platform::kSystemVector: return "unsupported system service int 15h AH=" + hex2(ah) + " AL=" + hex2(al);
    case frame::kTrapVector: return "INT F1h that is no driver routine";
    default: return "unsupported interrupt " + hex2(vector) + " (AH=" + hex2(ah) + ")";
    }
}

}  // namespace

Machine::Machine(DosFiles files, MachineOptions options)
    : options_(options), pc_(std::move(files)), cpu_(pc_.memory()), driver_(pc_) {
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
    cpu_.set_interrupt_handler(this);
    pc_.set_overlay_listener([this](const OverlayLoad& load) { register_driver(load); });
}

void Machine::load(std::span<const uint8_t> program, const std::string& dos_path, const std::vector<std::string>& args) {
    program_ = load_program(pc_, program, dos_path, args);
    cpu_.set_registers(program_.registers);
}

Outcome Machine::run() {
    const cpu::RunResult r = cpu_.run(options_.max_instructions);
    drain();
    Outcome o;
    o.instructions = r.instructions;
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
                    address(c.cs, c.ip);
        break;
    case cpu::StopReason::FetchRefused: {
        const uint16_t seg = window_ ? window_->segment : 0;
        const uint32_t offset = cpu_.refused_fetch() - (uint32_t(seg) << 4);
        o.message = "far call into the driver at " + address(seg, uint16_t(offset)) + ", which is no routine";
        break;
    }
    case cpu::StopReason::Stopped: o.message = "stopped at " + address(c.cs, c.ip); break;
    }
    return o;
}

bool Machine::interrupt(cpu::Cpu& cpu, uint8_t vector, cpu::InterruptKind kind) {
    const uint16_t cs = cpu.instruction_cs(), ip = cpu.instruction_ip();
    if (cpu.fetch_refused()) return true;  // run() reports the refused fetch
    const platform::Memory& m = pc_.memory();
    // The emulator raises some faults (divide error) as if by an INT: only an INT instruction is one.
    const uint8_t op = m.read8({ip, cs});
    const bool is_int = (op == kIntOpcode && m.read8({uint16_t(ip + 1), cs}) == vector) || (op == kInt3Opcode && vector == 3) ||
                        (op == kIntoOpcode && vector == 4);
    if (kind == cpu::InterruptKind::Fault || !is_int) {
        stop(fault_name(vector), cs, ip);
        return true;
    }
    if (vector == frame::kTrapVector && driver_trap(cs, ip)) return true;

    const uint16_t stub = rom_stub_offset(vector);
    const bool at_stub = cs == kRomSegment && ip == stub;
    const bool hooked = m.read16({uint16_t(vector * 4), 0}) != stub || m.read16({uint16_t(vector * 4 + 2), 0}) != kRomSegment;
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

bool Machine::driver_trap(uint16_t cs, uint16_t ip) {
    const platform::Memory& m = pc_.memory();
    // An image the program loaded by itself is known by the jump that starts it.
    const bool known = (window_ && window_->segment == cs) ||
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
    if (listener_) listener_->driver_returned(call, r, m);
    if (window_ && window_->segment == cs) window_->pending_return = uint32_t(ip) + 2;
    drain();
    from_platform(r, c);
    cpu_.set_registers(c);
    if (!stop_message_.empty()) cpu_.stop();
    return true;
}

bool Machine::service(uint8_t vector) {
    if (vector == kProgramEndVector) {
        pc_.terminate(0);
        cpu_.stop();
        return true;
    }
    if (vector != platform::kDosVector && vector != platform::kVideoVector && vector != platform::kSystemVector)
        return false;
    cpu::CpuRegisters c = cpu_.registers();
    platform::Registers r = to_platform(c);
    pc_.interrupt(vector, r);
    const bool supported = pc_.calls().empty() || pc_.calls().back().supported;
    drain();
    if (!supported) return false;
    from_platform(r, c);
    cpu_.set_registers(c);
    if (pc_.exit_code() || !stop_message_.empty()) cpu_.stop();
    return true;
}

void Machine::register_driver(const OverlayLoad& load) {
    if (!load.is_driver) return;
    DriverWindow w;
    w.segment = load.segment;
    w.bytes.assign(load.image_bytes, Fetch::Never);
    auto mark = [&w](uint32_t at, Fetch f) {
        if (at < w.bytes.size()) w.bytes[at] = f;
    };
    auto instruction = [&](uint32_t at, uint32_t length) {
        mark(at, Fetch::Entry);
        for (uint32_t i = 1; i < length; ++i) mark(at + i, Fetch::Continuation);
    };
    auto thunk = [&](uint32_t at, uint8_t arg_bytes) {
        instruction(at, 2);  // INT F1h
        mark(at + 2, Fetch::Return);
        if (arg_bytes) {  // RETF n: its count follows
            mark(at + 3, Fetch::Continuation);
            mark(at + 4, Fetch::Continuation);
        }
    };
    instruction(0, 3);  // the jump to the load routine
    instruction(frame::kStubsOffset, 1);
    for (uint32_t at = frame::kStubsOffset + 1; at < frame::kEntryTableOffset; at += 3) instruction(at, 3);
    thunk(frame::kLoadRoutineOffset, 4);
    for (int slot = 0; slot < frame::kSlotCount; ++slot)
        thunk(frame::routine_offset({false, slot}), frame::kEntryTable[size_t(slot)].arg_bytes);
    window_ = std::move(w);
    const uint32_t base = uint32_t(load.segment) << 4;
    cpu_.set_fetch_guard(base, base + load.image_bytes, this);

    if (options_.dos_free && !pc_.dos().limit_largest_free(*options_.dos_free)) {
        const cpu::CpuRegisters c = cpu_.registers();
        stop("--dos-free " + std::to_string(*options_.dos_free) + ": the largest free DOS block is only " +
                 std::to_string(pc_.dos().largest_free()) + " paragraphs once the driver is loaded, by the call",
             cpu_.instruction_cs(), uint16_t(c.ip - 2));
    }
}

bool Machine::may_execute(uint32_t linear) {
    DriverWindow& w = *window_;
    const uint32_t offset = linear - (uint32_t(w.segment) << 4);
    const Fetch f = offset < w.bytes.size() ? w.bytes[offset] : Fetch::Never;
    const bool ok = f == Fetch::Entry || (f == Fetch::Continuation && w.last_fetch + 1 == offset) ||
                    (f == Fetch::Return && w.pending_return == offset);
    if (f == Fetch::Return) w.pending_return = 0xFFFFFFFF;
    w.last_fetch = ok ? offset : 0xFFFFFFFF;
    return ok;
}

void Machine::stop(const std::string& what, uint16_t cs, uint16_t ip) {
    if (stop_message_.empty()) stop_message_ = what + " at " + address(cs, ip);
    cpu_.stop();
}

void Machine::drain() {
    for (const platform::PlatformCall& call : pc_.calls()) {
        if (options_.trace) *options_.trace << describe(call) << '\n';
        if (options_.keep_calls) calls_.push_back(call);
    }
    pc_.clear_calls();
    const std::string& text = pc_.console();
    if (options_.console && text.size() > console_written_) {
        options_.console->write(text.data() + console_written_, std::streamsize(text.size() - console_written_));
        options_.console->flush();
    }
    console_written_ = text.size();
}

}  // namespace cpt::dos
