#pragma once
// ListExtension: copying and shuffling lists (any container with size(),
// operator[] and a copy constructor).
#include <cstdint>
#include <utility>

#include <brio/core/random_kit.h>

namespace brio {

class ListExtension {
 public:
  // A new list with the same elements in the same order.
  template <class List>
  static List Copy(const List& list) {
    return List(list);
  }

  // Shuffles in place: for each index i from 0 to count - 2, j is drawn with
  // RandomKit::Range(i, count) and elements i and j are exchanged when j
  // differs from i. Repeatable under a seeded generator.
  template <class List>
  static void Turn(List& list) {
    auto count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i + 1 < count; ++i) {
      int32_t j = RandomKit::Range(i, count);
      if (j != i) {
        using std::swap;
        swap(list[i], list[j]);
      }
    }
  }
};

}  // namespace brio
