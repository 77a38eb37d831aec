/*
 * Replaces the global operator new and delete, so that allocations made through the forms below,
 * on whichever thread, raise one process-wide count. The count is not reset here, so a measurement
 * takes the difference of two readings.
 */
#include "support/alloc_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace brio::bench {
namespace {

// Constant-initialised, so it is ready even for allocations made by static constructors in other
// files.
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for exhaustion here, so an empty request takes one
  // byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  void* memory = nullptr;
  // posix_memalign rejects alignments below a pointer's size: with 8-byte pointers, 4 becomes 8.
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  if (posix_memalign(&memory, align, size == 0 ? 1 : size) == 0) return memory;
  throw std::bad_alloc();
}

}  // namespace

uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

// Reports on leaving scope: 30 allocations over 60 iterations give 0.5, and no iterations give 0.
AllocationsPerFrame::~AllocationsPerFrame() {
  const auto frames = static_cast<double>(state_.iterations());
  state_.counters["allocs/frame"] = frames > 0 ? static_cast<double>(made_) / frames : 0.0;
}

}  // namespace brio::bench

void* operator new(std::size_t size) { return brio::bench::Allocate(size); }
void* operator new[](std::size_t size) { return brio::bench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the process, so failure becomes null.
  try {
    return brio::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return brio::bench::AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return brio::bench::AllocateAligned(size, alignment);
}

// free takes memory from both malloc and posix_memalign, so size and alignment can be ignored
// below.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
