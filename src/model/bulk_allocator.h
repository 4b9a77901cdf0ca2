// Memory for the large flat arrays of curve sets and file contents,
// whose elements are not zeroed on allocation: a reader writes every one it
// uses, and zeroing 200 MB before reading a file into it costs about as
// much as the reading.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace kelvaris {

template <class T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <class U>
  BulkAllocator(const BulkAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p); }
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
