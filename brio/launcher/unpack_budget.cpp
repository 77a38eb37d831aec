/*
 * Limits how much costed work runs on the thread pool at once: Run admits or parks a job, and
 * Release returns its cost and starts parked ones.
 */
#include <brio/launcher/detail/unpack_budget.h>

#include <brio/engine/thread_pool.h>

namespace brio::upgrade {

UnpackBudget& UnpackBudget::Instance() {
  // It is never deleted, so jobs ending during process exit can still reach it.
  static auto* budget = new UnpackBudget();
  return *budget;
}

void UnpackBudget::Run(int64_t cost, std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    // With nothing held, even a job above kBytes is admitted; otherwise it could never run.
    if (held_ > 0 && held_ + cost > kBytes) {
      waiting_.push_back({cost, std::move(work)});
      return;
    }
    held_ += cost;
  }
  Start(cost, std::move(work));
}

void UnpackBudget::Start(int64_t cost, std::function<void()> work) {
  engine::ThreadPool::Queue([this, cost, work = std::move(work)] {
    // The destructor returns the cost even if work throws.
    struct Releases {
      UnpackBudget* budget;
      int64_t cost;
      ~Releases() { budget->Release(cost); }
    } releases{this, cost};
    work();
  });
}

void UnpackBudget::Release(int64_t cost) {
  // Jobs are gathered under the lock but started after it is released.
  std::deque<Waiting> ready;
  {
    std::lock_guard lock(mutex_);
    held_ -= cost;
    while (!waiting_.empty() && (held_ == 0 || held_ + waiting_.front().cost <= kBytes)) {
      held_ += waiting_.front().cost;
      ready.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }
  for (auto& next : ready) Start(next.cost, std::move(next.work));
}

}  // namespace brio::upgrade
