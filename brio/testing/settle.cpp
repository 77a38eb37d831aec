#include <brio/testing/settle.h>

#include <chrono>
#include <thread>

#include <brio/assets/sys_asset.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/pending_work.h>

namespace brio::test {
namespace {

int32_t PendingLoads() { return SysAsset::IsValid() ? SysAsset::Instance()->pendingLoads() : 0; }

bool Quiet() { return !engine::CountPendingWork().any() && PendingLoads() == 0; }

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
    engine::Engine::Step(unscaledSeconds);
    ++result.frames;
    // Quiet before and after a whole frame: whatever ended before it was
    // delivered in it, and it started nothing new.
    if (quietBefore && Quiet()) {
      result.settled = true;
      break;
    }
  }
  result.pending = DescribePending();
  return result;
}

std::string DescribePending() {
  std::string text = engine::CountPendingWork().ToString();
  int32_t loads = PendingLoads();
  if (loads == 0) return text;
  std::string assets = std::to_string(loads) + (loads == 1 ? " asset load" : " asset loads");
  return text == "nothing" ? assets : text + ", " + assets;
}

}  // namespace brio::test
