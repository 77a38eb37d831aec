// The game's own tests, written as Brio's are: a fresh engine per test,
// frames stepped with the manual clock, the log captured.
#include <gtest/gtest.h>

#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

#include "game.h"

namespace {

class GreeterTest : public brio::test::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    static brio::engine::ModuleTypes types;  // registered once per process, as the module's entry does
    if (types.types().empty()) first_game::DescribeTypes(types);
    brio::engine::Application::set_resourcesPath(FIRST_GAME_RESOURCES);
  }
};

TEST_F(GreeterTest, GreetsEveryPeriodFromItsTemplateAndPostsTheCount) {
  brio::test::LogCapture log;
  first_game::SysGreeter* greeter = first_game::SysGreeter::Instance();
  ASSERT_NE(greeter, nullptr);
  EXPECT_EQ(greeter->period, 0.5f);  // the template's setting
  Step();                             // its first frame starts the greeting task
  StepFrames(3);
  EXPECT_EQ(greeter->greetings(), 0);
  StepFrames(1);                      // half a second later
  EXPECT_EQ(greeter->greetings(), 1);
  EXPECT_TRUE(log.Contains("hello from the package 1"));
  StepFrames(4);
  EXPECT_EQ(greeter->greetings(), 2);
}

}  // namespace
