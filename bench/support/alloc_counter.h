#pragma once
// Counts every allocation made through the global operator new in the
// benchmark process (the library's included), so that a benchmark can report
// allocations per operation next to its time.
#include <cstdint>

namespace brio::bench {

// Allocations since the process started.
uint64_t AllocationCount();

}  // namespace brio::bench
