// A run record's long lists: vectors of plain numbers that a pass appends to
// in place. append_space(most) gives space at the end for the most the pass
// can append, written through the pointer, and commit_append(count) keeps what
// it wrote: no element is written twice and nothing is zeroed first. Large
// blocks are mapped on their own, aligned to the system's large pages and
// advised for them: a long run then first touches a few large pages rather
// than faulting in each of a thousand small ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace cpt::inspect {

namespace record_memory {
void* allocate(size_t bytes);
void release(void* p, size_t bytes) noexcept;
}  // namespace record_memory

template <typename T>
class RecordList {
    static_assert(std::is_trivial_v<T>);

public:
    using value_type = T;
    using size_type = size_t;
    using const_iterator = const T*;
    using iterator = const_iterator;

    RecordList() = default;
    RecordList(std::initializer_list<T> values) { append(values.begin(), values.size()); }
    RecordList(const RecordList& other) { append(other.data_, other.size_); }
    RecordList(RecordList&& other) noexcept { swap(other); }
    RecordList& operator=(RecordList other) noexcept {
        swap(other);
        return *this;
    }
    ~RecordList() {
        if (data_ != nullptr) record_memory::release(data_, capacity_ * sizeof(T));
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(size_t n) {
        if (n > capacity_) reallocate(n);
    }
    void push_back(T value) {
        if (size_ == capacity_) grow(1);
        data_[size_++] = value;
    }
    // Space for `most` more elements at the end, unset; commit_append() says how many were written.
    T* append_space(size_t most) {
        if (capacity_ - size_ < most) grow(most);
        return data_ + size_;
    }
    void commit_append(size_t count) { size_ += count; }
    // Empty again, keeping the memory for what comes next.
    void clear() { size_ = 0; }

    friend bool operator==(const RecordList& a, const RecordList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void append(const T* from, size_t count) {
        std::copy_n(from, count, append_space(count));
        commit_append(count);
    }
    void grow(size_t more) { reallocate(std::max(size_ + more, 2 * capacity_)); }
    void reallocate(size_t capacity) {
        T* const moved = static_cast<T*>(record_memory::allocate(capacity * sizeof(T)));
        if (size_ != 0) std::memcpy(moved, data_, size_ * sizeof(T));
        if (data_ != nullptr) record_memory::release(data_, capacity_ * sizeof(T));
        data_ = moved;
        capacity_ = capacity;
    }
    void swap(RecordList& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace cpt::inspect
