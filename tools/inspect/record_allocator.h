// Memory for a run record's long lists. New elements are left unset instead
// of zeroed, so that a list can be lengthened by the most a pass may append,
// written through a pointer and trimmed to what was written. Large blocks are
// mapped on their own, aligned to the system's large pages and advised for
// them: a long run then first touches a few large pages rather than faulting
// in each of a thousand small ones.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace cpt::inspect {

namespace record_memory {
void* allocate(size_t bytes);
void release(void* p, size_t bytes) noexcept;
}  // namespace record_memory

template <typename T>
struct RecordAllocator {
    static_assert(std::is_trivial_v<T>);
    using value_type = T;

    RecordAllocator() = default;
    template <typename U>
    RecordAllocator(const RecordAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(record_memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { record_memory::release(p, n * sizeof(T)); }

    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(p)) U;
        else ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const RecordAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using RecordList = std::vector<T, RecordAllocator<T>>;

}  // namespace cpt::inspect
