// Drives the demo module for a few frames; exits 0 when its service ran.
#include <cstdio>

#include "demo_game.h"
#include <brio/engine/frame_loop.h>

int main() {
  DemoGameStart();
  for (int i = 0; i < 5; ++i) brio::engine::Engine::Step(1.0f / 60.0f);
  int frames = DemoGameFrames();
  std::printf("demo service frames: %d\n", frames);
  return frames >= 4 ? 0 : 1;
}
