#pragma once
// UnpackBudget: how much memory the update's unpacking may hold at once.
// Each LZMA decoder holds a dictionary of up to the content build's 4 MiB;
// one unpacking per core would let the dictionaries alone grow past what a
// game should spend on its update. Work costs what its decoder will hold;
// it runs on the engine's thread pool as soon as its cost fits in what is
// left (work that costs more than the whole budget runs alone). Waiting
// work holds no thread. Any thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace brio::upgrade {

class UnpackBudget {
 public:
  static constexpr int64_t kBytes = 32ll << 20;

  // The process's budget; never destroyed, since pool work may still
  // release into it while the process exits.
  static UnpackBudget& Instance();

  // Runs `work` on the thread pool once `cost` bytes fit.
  void Run(int64_t cost, std::function<void()> work);

 private:
  struct Waiting {
    int64_t cost;
    std::function<void()> work;
  };
  void Start(int64_t cost, std::function<void()> work);
  void Release(int64_t cost);

  std::mutex mutex_;
  int64_t held_ = 0;
  std::deque<Waiting> waiting_;
};

}  // namespace brio::upgrade
