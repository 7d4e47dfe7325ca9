#include "cptdrv/platform/dos_memory.h"

#include <algorithm>
#include <optional>

namespace cpt::platform {

namespace {

constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
// A chain longer than this cannot fit in 1 MiB of paragraphs plus headers.
constexpr size_t kMaxBlocks = 0x10000;

FarPtr at(uint16_t mcb, uint16_t offset) { return {offset, mcb}; }

}  // namespace

DosMemory::DosMemory(Memory& memory, uint16_t first_mcb, uint16_t top)
    : memory_(memory), first_mcb_(first_mcb), top_(std::min(top, kDisplaySegment)) {
    write_mcb({first_mcb, 0, uint16_t(top_ - first_mcb - 1), true});
}

MemoryBlock DosMemory::read_mcb(uint16_t mcb) const {
    ++blocks_read_;
    return {mcb, memory_.read16(at(mcb, 1)), memory_.read16(at(mcb, 3)), memory_.read8(at(mcb, 0)) == kLast};
}

void DosMemory::write_mcb(const MemoryBlock& b) {
    memory_.write8(at(b.mcb, 0), b.last ? kLast : kMiddle);
    memory_.write16(at(b.mcb, 1), b.owner);
    memory_.write16(at(b.mcb, 3), b.paragraphs);
}

bool DosMemory::walk(std::vector<MemoryBlock>& out) const {
    out.clear();
    uint32_t mcb = first_mcb_;
    while (out.size() < kMaxBlocks) {
        uint8_t sig = memory_.read8(at(uint16_t(mcb), 0));
        if (sig != kMiddle && sig != kLast) return false;
        MemoryBlock b = read_mcb(uint16_t(mcb));
        const uint32_t next = mcb + b.paragraphs + 1;  // where the block ends
        if (next > top_ || (!b.last && next >= top_)) return false;
        out.push_back(b);
        if (b.last) return true;
        mcb = next;
    }
    return false;
}

std::vector<MemoryBlock> DosMemory::blocks() const {
    std::vector<MemoryBlock> chain;
    if (!walk(chain)) chain.clear();
    return chain;
}

void DosMemory::absorb_free_successors(MemoryBlock& b) {
    while (!b.last) {
        uint32_t next = uint32_t(b.mcb) + b.paragraphs + 1;
        if (next >= top_) return;
        uint8_t sig = memory_.read8(at(uint16_t(next), 0));
        if (sig != kMiddle && sig != kLast) return;
        MemoryBlock n = read_mcb(uint16_t(next));
        if (n.owner != 0) return;
        uint32_t joined = uint32_t(b.paragraphs) + n.paragraphs + 1;
        if (joined > 0xFFFF) return;
        b.paragraphs = uint16_t(joined);
        b.last = n.last;
    }
}

void DosMemory::split(MemoryBlock& b, uint16_t paragraphs) {
    if (b.paragraphs <= paragraphs) return;
    MemoryBlock rest{uint16_t(b.mcb + paragraphs + 1), 0, uint16_t(b.paragraphs - paragraphs - 1), b.last};
    absorb_free_successors(rest);
    write_mcb(rest);
    b.paragraphs = paragraphs;
    b.last = false;
}

int DosMemory::find_block(const std::vector<MemoryBlock>& chain, uint16_t segment) const {
    for (size_t i = 0; i < chain.size(); ++i)
        if (uint16_t(chain[i].mcb + 1) == segment) return int(i);
    return -1;
}

DosAllocation DosMemory::allocate(uint16_t paragraphs) {
    std::vector<MemoryBlock> chain;
    if (!walk(chain)) return {false, 0, kDosErrorChainDamaged, 0};
    uint16_t largest = 0;
    std::optional<MemoryBlock> chosen;
    // Scan again block by block, joining free neighbours as DOS does on the way.
    uint32_t mcb = first_mcb_;
    for (;;) {
        MemoryBlock b = read_mcb(uint16_t(mcb));
        if (b.owner == 0) {
            absorb_free_successors(b);
            write_mcb(b);
            if (b.paragraphs >= paragraphs) {
                if (fit_ == DosFit::First) {
                    chosen = b;
                    break;
                }
                if (fit_ == DosFit::Last || !chosen || b.paragraphs < chosen->paragraphs) chosen = b;
            }
            if (b.paragraphs > largest) largest = b.paragraphs;
        }
        if (b.last) break;
        mcb = mcb + b.paragraphs + 1;
    }
    if (!chosen) return {false, 0, kDosErrorNoMemory, largest};
    MemoryBlock b = *chosen;
    if (fit_ == DosFit::Last && b.paragraphs > paragraphs) {
        // The top of the block: what stays free below keeps the block's control block.
        MemoryBlock top{uint16_t(b.mcb + b.paragraphs - paragraphs), owner_, paragraphs, b.last};
        b.paragraphs = uint16_t(b.paragraphs - paragraphs - 1);
        b.last = false;
        write_mcb(b);
        write_mcb(top);
        return {true, uint16_t(top.mcb + 1), 0, 0};
    }
    split(b, paragraphs);
    b.owner = owner_;
    write_mcb(b);
    return {true, uint16_t(b.mcb + 1), 0, 0};
}

uint16_t DosMemory::free(uint16_t segment) {
    std::vector<MemoryBlock> chain;
    if (!walk(chain)) return kDosErrorChainDamaged;
    int i = find_block(chain, segment);
    if (i < 0) return kDosErrorBadBlock;
    MemoryBlock b = chain[size_t(i)];
    b.owner = 0;
    absorb_free_successors(b);
    write_mcb(b);
    if (i > 0 && chain[size_t(i - 1)].owner == 0) {
        MemoryBlock prev = chain[size_t(i - 1)];
        absorb_free_successors(prev);
        write_mcb(prev);
    }
    return 0;
}

DosAllocation DosMemory::resize(uint16_t segment, uint16_t paragraphs) {
    std::vector<MemoryBlock> chain;
    if (!walk(chain)) return {false, 0, kDosErrorChainDamaged, 0};
    int i = find_block(chain, segment);
    if (i < 0) return {false, 0, kDosErrorBadBlock, 0};
    MemoryBlock b = chain[size_t(i)];
    if (paragraphs > b.paragraphs) {
        MemoryBlock grown = b;
        absorb_free_successors(grown);
        if (grown.paragraphs < paragraphs) return {false, 0, kDosErrorNoMemory, grown.paragraphs};
        b.paragraphs = grown.paragraphs;
        b.last = grown.last;
    }
    split(b, paragraphs);
    write_mcb(b);
    return {true, segment, 0, 0};
}

uint16_t DosMemory::largest_free() const {
    uint16_t largest = 0;
    std::vector<MemoryBlock> chain = blocks();
    // Adjacent free blocks count as one, as the next allocation would join them.
    uint32_t run = 0;
    bool in_run = false;
    for (const MemoryBlock& b : chain) {
        if (b.owner == 0) {
            run = in_run ? run + b.paragraphs + 1 : b.paragraphs;
            in_run = true;
            if (run > largest) largest = uint16_t(run > 0xFFFF ? 0xFFFF : run);
        } else {
            in_run = false;
        }
    }
    return largest;
}

bool DosMemory::limit_largest_free(uint16_t paragraphs) {
    if (largest_free() < paragraphs) return false;
    // Join free neighbours first so that every free run is one block.
    std::vector<MemoryBlock> chain = blocks();
    for (MemoryBlock b : chain) {
        MemoryBlock now = read_mcb(b.mcb);
        if (now.owner != 0) continue;
        absorb_free_successors(now);
        write_mcb(now);
    }
    bool kept = false;
    for (const MemoryBlock& b : blocks()) {
        if (b.owner != 0 || b.paragraphs < paragraphs) continue;
        MemoryBlock taken = b;
        if (!kept) {
            kept = true;
            if (b.paragraphs == paragraphs) continue;
            // Keep the top `paragraphs` of this block free, take the rest below it.
            split(taken, uint16_t(b.paragraphs - paragraphs - 1));
        }
        taken.owner = kDosSystemOwner;
        write_mcb(taken);
    }
    return true;
}

}  // namespace cpt::platform
