// Memory for the large flat arrays of curve sets and file contents. Two
// things make filling them from a file cheap: elements are not zeroed on
// allocation (the reader writes every one it uses, and zeroing 200 MB costs
// as much as reading it), and a large block asks the system for huge pages,
// so that the first touch of the memory takes one fault per 2 MB instead
// of one per 4 kB.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace kelvaris {

void* AllocateBulk(std::size_t bytes);
void FreeBulk(void* p, std::size_t bytes) noexcept;

template <class T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <class U>
  BulkAllocator(const BulkAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateBulk(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeBulk(p, n * sizeof(T)); }
  // resize() without a value leaves the elements as the memory had them.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const BulkAllocator<U>&) const noexcept {
    return true;
  }
};

// A flat array of plain values; resize(n) leaves new elements unset, while
// assign(n, v) and resize(n, v) set them.
template <class T>
using BulkArray = std::vector<T, BulkAllocator<T>>;

}  // namespace kelvaris
