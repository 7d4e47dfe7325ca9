// DOS memory management over a chain of memory-control blocks kept in the
// simulated memory itself: a 16-byte header (signature 'M' or 'Z' for the last,
// owner word, size word in paragraphs) in the paragraph before each block.
// A block that reaches past the top of DOS memory (never beyond the display
// segment) makes the chain damaged: every request then fails with error 7
// and writes nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cptdrv/platform/memory.h"
#include "cptdrv/platform/services.h"

namespace cpt::platform {

struct MemoryBlock {
    uint16_t mcb = 0;    // paragraph of the control block; the block starts one above
    uint16_t owner = 0;  // 0: free
    uint16_t paragraphs = 0;
    bool last = false;
};

// How 48h picks among the free blocks large enough (58h): the first, the
// smallest, or the last, taking the top of it.
enum class DosFit : uint8_t { First = 0, Best = 1, Last = 2 };

class DosMemory {
public:
    // Lays out one free block from first_mcb up to (not including) paragraph
    // top, or the display segment if that is lower.
    DosMemory(Memory& memory, uint16_t first_mcb, uint16_t top);

    DosAllocation allocate(uint16_t paragraphs);  // by fit(), split
    uint16_t free(uint16_t segment);              // 0 or a DOS error
    DosAllocation resize(uint16_t segment, uint16_t paragraphs);

    // The chain as it stands; empty when it is damaged.
    std::vector<MemoryBlock> blocks() const;
    uint16_t largest_free() const;
    // Takes free memory away (as if owned by DOS itself) until the largest free
    // block is exactly `paragraphs`. False when no free block is that large.
    bool limit_largest_free(uint16_t paragraphs);

    DosFit fit() const { return fit_; }
    void set_fit(DosFit fit) { fit_ = fit; }
    uint16_t owner() const { return owner_; }
    void set_owner(uint16_t owner) { owner_ = owner; }
    uint16_t first_mcb() const { return first_mcb_; }
    uint16_t top() const { return top_; }

    // Control blocks read since the last call: what the requests cost.
    uint64_t take_blocks_read() { return std::exchange(blocks_read_, 0); }

private:
    MemoryBlock read_mcb(uint16_t mcb) const;
    void write_mcb(const MemoryBlock& b);
    // Walks the chain; false if a control block is damaged.
    bool walk(std::vector<MemoryBlock>& out) const;
    // Joins the free blocks that follow b into it.
    void absorb_free_successors(MemoryBlock& b);
    void split(MemoryBlock& b, uint16_t paragraphs);
    int find_block(const std::vector<MemoryBlock>& chain, uint16_t segment) const;

    Memory& memory_;
    uint16_t first_mcb_;
    uint16_t top_;
    mutable uint64_t blocks_read_ = 0;
    uint16_t owner_ = 0x0008;  // owner written into allocated blocks
    DosFit fit_ = DosFit::First;
};

inline constexpr uint16_t kDosSystemOwner = 0x0008;

}  // namespace cpt::platform
