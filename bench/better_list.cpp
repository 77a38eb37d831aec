// BetterList<T> against std::vector<T> for the per-frame patterns of the
// services: append, order-keeping removal, pop from the end, and the swap of
// two lists (the timer and tick services' double buffering), and a list
// made and dropped within one frame. One iteration is one frame; the frame
// counter advances each time, as the pool's clean-up expects. The ratio
// lines give BetterList's time over std::vector's per pattern and length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include <brio/core/better_list.h>
#include <brio/engine/time.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using brio::BetterList;
using brio::bench::RunFrames;
using Element = void*;  // the services keep pointers to their records

// The same operations on both containers.
struct Better {
  using List = BetterList<Element>;
  static void Append(List& list, Element e) { list.Add(e); }
  static Element PopBack(List& list) { return list.Pop(); }
  static void RemoveKeepingOrder(List& list, int32_t index) { list.RemoveAt(index); }
  static int32_t Count(const List& list) { return list.Count(); }
  static void Clear(List& list) { list.Clear(); }
};
struct Vector {
  using List = std::vector<Element>;
  static void Append(List& list, Element e) { list.push_back(e); }
  static Element PopBack(List& list) {
    Element e = list.back();
    list.pop_back();
    return e;
  }
  static void RemoveKeepingOrder(List& list, int32_t index) { list.erase(list.begin() + index); }
  static int32_t Count(const List& list) { return static_cast<int32_t>(list.size()); }
  static void Clear(List& list) { list.clear(); }
};

Element Item(int64_t i) { return reinterpret_cast<Element>(static_cast<intptr_t>(i + 1)); }

void NextFrame() { brio::engine::Time::BeginFrame(1.0f / 60.0f); }

// Append n elements, then clear: a list rebuilt every frame.
template <class Ops>
void Append(benchmark::State& state) {
  const auto n = state.range(0);
  typename Ops::List list;
  const auto frame = [&] {
    NextFrame();
    for (int64_t i = 0; i < n; ++i) Ops::Append(list, Item(i));
    benchmark::DoNotOptimize(list);
    Ops::Clear(list);
  };
  RunFrames(state, frame);
  state.SetItemsProcessed(state.iterations() * n);
}

// Remove 16 elements from the middle keeping the order, then append them
// again: a pending list from which handles are cancelled.
template <class Ops>
void RemoveKeepingOrder(benchmark::State& state) {
  const auto n = state.range(0);
  typename Ops::List list;
  for (int64_t i = 0; i < n; ++i) Ops::Append(list, Item(i));
  const auto frame = [&] {
    NextFrame();
    for (int k = 0; k < 16; ++k) Ops::RemoveKeepingOrder(list, Ops::Count(list) / 2);
    for (int k = 0; k < 16; ++k) Ops::Append(list, Item(k));
    benchmark::DoNotOptimize(list);
  };
  RunFrames(state, frame);
  state.SetItemsProcessed(state.iterations() * 16);
}

// Fill, then pop everything from the end: a stack drained each frame.
template <class Ops>
void PopFromEnd(benchmark::State& state) {
  const auto n = state.range(0);
  typename Ops::List list;
  const auto frame = [&] {
    NextFrame();
    for (int64_t i = 0; i < n; ++i) Ops::Append(list, Item(i));
    while (Ops::Count(list) > 0) benchmark::DoNotOptimize(Ops::PopBack(list));
  };
  RunFrames(state, frame);
  state.SetItemsProcessed(state.iterations() * n);
}

// Consume one list from its end into the other, then swap them: the
// double-buffered update of the timer and tick services.
template <class Ops>
void SwapTwoLists(benchmark::State& state) {
  const auto n = state.range(0);
  typename Ops::List elements, ticked;
  for (int64_t i = 0; i < n; ++i) Ops::Append(elements, Item(i));
  const auto frame = [&] {
    NextFrame();
    while (Ops::Count(elements) > 0) Ops::Append(ticked, Ops::PopBack(elements));
    std::swap(elements, ticked);
    benchmark::DoNotOptimize(elements);
  };
  RunFrames(state, frame);
  state.SetItemsProcessed(state.iterations() * n);
}

// A list made, filled and dropped within the frame: a std::vector allocates
// every time, a BetterList takes a pooled array and files it again.
template <class Ops>
void TemporaryList(benchmark::State& state) {
  const auto n = state.range(0);
  const auto frame = [&] {
    NextFrame();
    typename Ops::List list;
    for (int64_t i = 0; i < n; ++i) Ops::Append(list, Item(i));
    benchmark::DoNotOptimize(list);
  };
  RunFrames(state, frame);
  state.SetItemsProcessed(state.iterations() * n);
}

#define BRIO_LIST_BENCH(pattern)                                                             \
  BENCHMARK_TEMPLATE(pattern, Vector)->Name(#pattern "/std::vector")->Arg(1000)->Arg(10000); \
  BENCHMARK_TEMPLATE(pattern, Better)->Name(#pattern "/BetterList")->Arg(1000)->Arg(10000);  \
  BRIO_BENCH_COMPARE(#pattern "/BetterList", #pattern "/std::vector")

BRIO_LIST_BENCH(Append);
BRIO_LIST_BENCH(RemoveKeepingOrder);
BRIO_LIST_BENCH(PopFromEnd);
BRIO_LIST_BENCH(SwapTwoLists);
BRIO_LIST_BENCH(TemporaryList);

}  // namespace
