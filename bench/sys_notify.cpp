// Delivery rate of the notification bus (messages x observers per second)
// for 1, 10 and 100 observers, against a plain vector of std::function
// observers called in a loop. One iteration is one frame posting 100
// messages with one argument; after warm-up neither side allocates. The
// ratio lines give SysNotify's time over the vector's per observer count.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include <brio/core/sys_notify.h>
#include <brio/engine/frame_loop.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using brio::bench::RunFrames;

constexpr int kMessagesPerFrame = 100;
constexpr int64_t kChannel = 5;

class Summer : public brio::IObserver {
 public:
  void OnNotify(const brio::NotifyMessage& message) override {
    sum += std::any_cast<int>(static_cast<const brio::NotifyMessageGenericT1&>(message).arg1());
  }
  int64_t sum = 0;
};

void Bus(benchmark::State& state) {
  const auto observerCount = static_cast<int>(state.range(0));
  brio::engine::Engine::Reset();
  brio::SysNotify& bus = *brio::SysNotify::Instance();
  std::vector<Summer> observers(observerCount);
  for (Summer& observer : observers) bus.AddObserver(kChannel, &observer);
  const auto frame = [&] {
    for (int i = 0; i < kMessagesPerFrame; ++i) bus.Notify(kChannel, "MsgOnTick", i);
  };
  RunFrames(state, frame);
  benchmark::DoNotOptimize(observers.front().sum);
  state.SetItemsProcessed(state.iterations() * kMessagesPerFrame * observerCount);
  brio::engine::Engine::Reset();
}

void FunctionVector(benchmark::State& state) {
  const auto observerCount = static_cast<int>(state.range(0));
  using Observer = std::function<void(const std::string& name, const std::any& arg1)>;
  std::vector<int64_t> sums(observerCount);
  std::vector<Observer> observers;
  for (int i = 0; i < observerCount; ++i) {
    observers.emplace_back([&sums, i](const std::string&, const std::any& arg1) { sums[i] += std::any_cast<int>(arg1); });
  }
  const auto frame = [&] {
    for (int i = 0; i < kMessagesPerFrame; ++i) {
      const std::string name = "MsgOnTick";
      const std::any arg1 = i;
      for (const Observer& observer : observers) observer(name, arg1);
    }
  };
  RunFrames(state, frame);
  benchmark::DoNotOptimize(sums.front());
  state.SetItemsProcessed(state.iterations() * kMessagesPerFrame * observerCount);
}

BENCHMARK(FunctionVector)->Name("Delivery/std::function vector")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Bus)->Name("Delivery/SysNotify")->Arg(1)->Arg(10)->Arg(100);
BRIO_BENCH_COMPARE("Delivery/SysNotify", "Delivery/std::function vector");

}  // namespace
