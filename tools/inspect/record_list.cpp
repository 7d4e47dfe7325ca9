#include "record_list.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace cpt::inspect::record_memory {

namespace {

// A block this large is mapped on its own in whole large pages; below it the
// zeroing of a whole large page would cost more than the faults it saves.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kOwnMapping = kLargePage / 4;

size_t mapped_bytes(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void* allocate(size_t bytes) {
    if (bytes < kOwnMapping) return ::operator new(bytes);
    // Mapped a large page longer than needed, then the ends cut off so that
    // what is kept starts and ends on a large page.
    const size_t kept = mapped_bytes(bytes), mapped = kept + kLargePage;
    void* const raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const size_t lead = ((start + kLargePage - 1) & ~uintptr_t(kLargePage - 1)) - start;
    char* const p = static_cast<char*>(raw) + lead;
    if (lead != 0) munmap(raw, lead);
    if (const size_t tail = mapped - lead - kept; tail != 0) munmap(p + kept, tail);
    madvise(p, kept, MADV_HUGEPAGE);  // advice only: where the system has none, small pages serve
    return p;
}

void release(void* p, size_t bytes) noexcept {
    if (bytes < kOwnMapping) return ::operator delete(p);
    munmap(p, mapped_bytes(bytes));
}

}  // namespace cpt::inspect::record_memory
