#include "cptdrv/host/host.h"

#include <cstdio>

#include "cptdrv/frame/dispatch.h"
#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/platform/services.h"

namespace cpt::host {

namespace {

constexpr uint8_t kHalt = 0xF4;
// A call into the driver passes through a jump, a trap and a return.
constexpr int kMaxSteps = 16;

std::string hex_address(uint16_t seg, uint16_t off) { return platform::to_string({off, seg}); }

}  // namespace

void place_image(platform::Memory& memory, uint16_t load_segment, const MzImage& mz) {
    place_image(memory, load_segment, mz, load_segment);
}

void place_image(platform::Memory& memory, uint16_t load_segment, const MzImage& mz, uint16_t relocation_factor) {
    memory.span(uint32_t(load_segment) << 4, uint32_t(mz.image.size()));  // throws if it does not fit
    for (size_t i = 0; i < mz.image.size(); ++i)
        memory.write8({uint16_t(i & 0xF), uint16_t(load_segment + (i >> 4))}, mz.image[i]);
    for (const Relocation& r : mz.relocations) {
        const platform::FarPtr at{r.offset, uint16_t(load_segment + r.segment)};
        memory.write16(at, uint16_t(memory.read16(at) + relocation_factor));
    }
}

Host::Host(platform::SimulatedPc& pc, std::span<const uint8_t> driver_file) : pc_(pc), driver_(pc) {
    const MzImage mz = parse_mz(driver_file);
    const platform::DosAllocation own = platform::dos_allocate(pc_, kHostParagraphs);
    if (!own.ok) throw HostError("no DOS memory for the host's own data");
    host_segment_ = own.segment;
    pc_.memory().write8({kReturnOffset, host_segment_}, kHalt);

    const uint32_t paragraphs = mz.image_paragraphs() + mz.min_extra;
    if (paragraphs > 0xFFFF) throw HostError("driver image too large");
    const platform::DosAllocation block = platform::dos_allocate(pc_, uint16_t(paragraphs));
    if (!block.ok)
        throw HostError("no DOS memory for the driver image (" + std::to_string(paragraphs) + " paragraphs wanted)");
    image_ = {block.segment, uint16_t(paragraphs)};
    place_image(pc_.memory(), image_.segment, mz);
}

LoadResult Host::load(uint16_t host_marker, uint16_t capability) {
    platform::Memory& m = pc_.memory();
    const platform::FarPtr req = request_pointer();
    for (uint16_t i = 0; i < frame::kRequestBytes; ++i) m.write8(req + i, 0);
    m.write16(req + frame::kRequestHostMarker, host_marker);
    m.write16(req + frame::kRequestCapability, capability);
    const std::array<uint16_t, 2> words{req.segment, req.offset};
    const CallResult r = far_call(image_.segment, 0, words);

    LoadResult out;
    out.result = r.ax;
    out.request = {m.read16(req + frame::kRequestKind), m.read16(req + frame::kRequestTableOffset),
                   m.read16(req + frame::kRequestTableSegment), m.read16(req + frame::kRequestHostMarker),
                   m.read16(req + frame::kRequestCapability)};
    table_segment_ = out.request.table_segment;
    for (int slot = 0; slot < frame::kSlotCount; ++slot)
        table_[size_t(slot)] = m.read16({uint16_t(out.request.table_offset + 2 * slot), table_segment_});
    loaded_ = true;
    return out;
}

CallResult Host::call(int slot, std::span<const uint16_t> push_words) {
    if (!loaded_) throw HostError("entry called before the driver was loaded");
    if (slot < 0 || slot >= frame::kSlotCount) throw HostError("no slot " + std::to_string(slot));
    return far_call(table_segment_, table_[size_t(slot)], push_words);
}

CallResult Host::far_call(uint16_t cs, uint16_t ip, std::span<const uint16_t> push_words) {
    platform::Memory& m = pc_.memory();
    const uint16_t ss = host_segment_;
    uint16_t sp = kStackTop;
    auto push = [&](uint16_t w) {
        sp = uint16_t(sp - 2);
        m.write16({sp, ss}, w);
    };
    auto pop = [&]() {
        const uint16_t w = m.read16({sp, ss});
        sp = uint16_t(sp + 2);
        return w;
    };
    for (uint16_t w : push_words) push(w);
    push(host_segment_);
    push(kReturnOffset);

    platform::Registers regs;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (cs == host_segment_ && ip == kReturnOffset) {
            if (sp != kStackTop)
                throw HostError("stack unbalanced after the call to " + hex_address(cs, ip) + ": SP " +
                                hex_address(ss, sp) + ", expected " + hex_address(ss, kStackTop));
            return {regs.ax, regs.dx};
        }
        const uint8_t op = m.read8({ip, cs});
        if (op == frame::kNearJumpOpcode) {
            ip = uint16_t(ip + 3 + m.read16({uint16_t(ip + 1), cs}));
        } else if (op == frame::kTrapOpcode && m.read8({uint16_t(ip + 1), cs}) == frame::kTrapVector) {
            if (!frame::dispatch(driver_, {cs, ip, ss, sp}, regs))
                throw HostError("no driver routine at " + hex_address(cs, ip));
            ip = uint16_t(ip + 2);
        } else if (op == frame::kRetfOpcode || op == frame::kRetfNOpcode) {
            const uint16_t remove = op == frame::kRetfNOpcode ? m.read16({uint16_t(ip + 1), cs}) : 0;
            ip = pop();
            cs = pop();
            sp = uint16_t(sp + remove);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02Xh", op);
            throw HostError(std::string("cannot follow opcode ") + buf + " at " + hex_address(cs, ip));
        }
    }
    throw HostError("call did not return within " + std::to_string(kMaxSteps) + " instructions");
}

platform::FarPtr Host::place(std::span<const uint8_t> bytes) {
    if (bytes.size() > kHeapEnd) throw HostError("argument of " + std::to_string(bytes.size()) + " bytes is too large");
    const platform::FarPtr p = reserve(uint16_t(bytes.size()));
    pc_.memory().write(p, bytes);
    return p;
}

platform::FarPtr Host::reserve(uint16_t bytes, uint8_t fill) {
    if (bytes > kHeapEnd - heap_next_) throw HostError("host argument memory exhausted");
    const platform::FarPtr p{heap_next_, host_segment_};
    heap_next_ = uint16_t(heap_next_ + placed_bytes(bytes));
    for (uint16_t i = 0; i < bytes; ++i) pc_.memory().write8(p + i, fill);
    return p;
}

}  // namespace cpt::host
