// brio-player: hosts the engine loop headless.
#include <cstdio>

#include "core/log.h"
#include "engine/application.h"

int main() {
  brio::engine::EngineLog::SetConsoleEcho(true);
  brio::engine::Application::set_persistentDataPath(BRIO_BUILD_DIR "/player/persistent");
  brio::Log::Info("brio-player", "started");
  std::printf("persistent data: %s\n", brio::engine::Application::persistentDataPath().c_str());
  return 0;
}
