#include <brio/testing/settle.h>

#include <chrono>
#include <thread>

#include <brio/assets/sys_asset.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/pending_work.h>

namespace brio::test {
namespace {

int32_t PendingLoads() { return SysAsset::IsValid() ? SysAsset::Instance()->pendingLoads() : 0; }
int32_t PendingOpens() { return SysAsset::IsValid() ? SysAsset::Instance()->pendingOpens() : 0; }

bool Quiet() { return !engine::CountPendingWork().any() && PendingLoads() == 0 && PendingOpens() == 0; }

void Add(std::string& text, int32_t count, const char* one, const char* many) {
  if (count == 0) return;
  text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
}

// Lets work off the main thread end before the next frame looks for it.
void WaitOffMainThread() {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleWaitMs);
  while (engine::CountPendingWork().offMainThread() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace

SettleResult StepUntilSettled(int maxFrames, float unscaledSeconds) {
  SettleResult result;
  while (result.frames < maxFrames) {
    WaitOffMainThread();
    bool quietBefore = Quiet();
    int64_t startedBefore = engine::CountPendingWork().started;
    engine::Engine::Step(unscaledSeconds);
    ++result.frames;
    // Quiet before and after a whole frame that started no work: whatever
    // ended before it was delivered in it. (Work begun in a frame may end
    // within it, before its waiter looks again in the next.)
    if (quietBefore && Quiet() && engine::CountPendingWork().started == startedBefore) {
      result.settled = true;
      break;
    }
  }
  result.pending = DescribePending();
  return result;
}

bool StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledSeconds) {
  for (int frame = 0; frame < maxFrames && !done(); ++frame) {
    WaitOffMainThread();
    engine::Engine::Step(unscaledSeconds);
  }
  return done();
}

std::string DescribePending() {
  engine::PendingWork work = engine::CountPendingWork();
  std::string text = work.any() ? work.ToString() : "";
  Add(text, PendingLoads(), "asset load", "asset loads");
  Add(text, PendingOpens(), "bundle open", "bundle opens");
  return text.empty() ? "nothing" : text;
}

}  // namespace brio::test
