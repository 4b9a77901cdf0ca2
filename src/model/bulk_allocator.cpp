#include "model/bulk_allocator.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kelvaris {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Blocks from this size on are aligned to huge pages; smaller ones come
// from the ordinary heap.
constexpr std::size_t kBulkBytes = std::size_t{4} << 20;

std::size_t RoundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateBulk(std::size_t bytes) {
  if (bytes < kBulkBytes) return ::operator new(bytes);
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  const std::size_t size = RoundedUp(bytes);
  void* p = std::aligned_alloc(kHugePage, size);
  if (!p) throw std::bad_alloc();
#ifdef __linux__
  madvise(p, size, MADV_HUGEPAGE);  // a hint: without it the memory works the same
#endif
  return p;
}

void FreeBulk(void* p, std::size_t bytes) noexcept {
  if (bytes < kBulkBytes) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace kelvaris
