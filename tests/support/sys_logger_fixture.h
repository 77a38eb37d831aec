#pragma once
// A clean engine whose persistent data folder is a fresh temporary folder, so
// that SysLogger writes its "Log.log" there; the previous folder comes back
// after the test.
#include <string>

#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include <brio/testing/engine_fixture.h>
#include "support/temp_dir.h"

namespace brio::test {

class SysLoggerFixture : public EngineFixture {
 protected:
  SysLoggerFixture() { engine::Application::set_persistentDataPath(dir.path().string()); }
  ~SysLoggerFixture() override {
    engine::Engine::Reset();  // stops the service while its folder still exists
    engine::Application::set_persistentDataPath(previous);
  }

  std::string previous = engine::Application::persistentDataPath();
  TempDir dir;
  std::string path = dir / "Log.log";
};

}  // namespace brio::test
