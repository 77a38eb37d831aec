#include "demo_game.h"

#include <brio/core/log.h>
#include <brio/core/mono_singleton.h>
#include <brio/engine/frame_task.h>

namespace {

// A game service: created on first use, kept across scene changes, counting
// frames with a frame task.
class DemoService : public brio::MonoSingleton<DemoService> {
 public:
  int frames = 0;

 protected:
  void OnStart() override { StartTask(Count()); }

 private:
  brio::engine::FrameTask Count() {
    for (;;) {
      ++frames;
      co_await brio::engine::NextFrame{};
    }
  }
};

}  // namespace

extern "C" void DemoGameStart() {
  DemoService::Instance();
  brio::Log::Info("demo game", "started");
}

extern "C" int DemoGameFrames() { return DemoService::IsValid() ? DemoService::Instance()->frames : -1; }
