#pragma once
// Priorities of asynchronous loads; a priority is also the index of its queue.
#include <cstdint>

namespace brio::LoaderPriority {

inline constexpr int32_t High = 0;
inline constexpr int32_t Normal = 1;
inline constexpr int32_t Low = 2;

}  // namespace brio::LoaderPriority
