// The player's own native host, as game code meets it through JavaBridge.
#include "player/player_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/net/java_bridge.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using ::testing::ElementsAre;

// Installs the player's host for each test and takes it out again before the engine is torn down,
// so it does not stay installed for later tests.
class PlayerHostTest : public EngineFixture {
 protected:
  void SetUp() override { player::InstallPlayerHost(); }
  void TearDown() override {
    engine::InstallNativeHost(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(PlayerHostTest, AnswersItsFunctionsAtTheNextFrame) {
  LogCapture log;
  std::vector<std::string> answers;
  auto record = [&](const std::string& answer) { answers.push_back(answer); };
  JavaBridge* bridge = JavaBridge::Instance();
  bridge->Call("getPlatform", nullptr, record);
  bridge->Call("getSafeAreaInset", nullptr, record);
  bridge->CallJson("vibrate", R"({"style":2})", record);
  // A function the host does not know still gets an answer: the callback hears an error text under
  // the call's own handle, 10003.
  bridge->Call("teleport", nullptr, record);
  // The host does not answer inside Call. All four answers wait for the next frame and then arrive
  // in call order, their keys sorted by name, which puts "handle" between "bottom" and "left".
  EXPECT_TRUE(answers.empty());
  Step();
  EXPECT_THAT(answers, ElementsAre(R"({"handle":10000,"platform":"brio-player"})",
                                   R"({"bottom":0,"handle":10001,"left":0,"right":0,"top":0})", R"({"handle":10002})",
                                   R"({"error":"unknown function teleport","handle":10003})"));
  EXPECT_TRUE(log.Contains(R"(haptic feedback {"style":2})"));
}

}  // namespace
}  // namespace brio::test
