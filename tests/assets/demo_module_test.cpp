// The demo: its content built with the demo game module and the build
// folder's key, then loaded the way the player boots it.
#include <gtest/gtest.h>

#include <filesystem>

#include "code_fixture.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

namespace fs = std::filesystem;

TEST_F(CodeTest, TheDemoModuleLoadsFromTheDemoContentAndPlaysWithTheServices) {
  fs::copy(fs::path(BRIO_SOURCE_DIR) / "examples/content", source, fs::copy_options::recursive);
  modules = {BRIO_DEMO_MODULE};
  signingKey = BRIO_DEMO_KEY;
  frameworkResources = fs::path(BRIO_SOURCE_DIR) / "resources";
  Build();
  LogCapture log;
  ASSERT_TRUE(LoadManifestNow());
  const engine::CodeModule* module = LoadCode(fs::path(BRIO_DEMO_MODULE).filename().string());
  ASSERT_NE(module, nullptr);
  ASSERT_NE(WarmUpAndClone(*module, "Assets/Content/Core/HotfixEntry.tmpl"), nullptr);
  StepFrames(9);  // a little over a second: two beats of its timer
  EXPECT_TRUE(log.Contains("demo game build demo-1 entry running"));
  EXPECT_TRUE(log.Contains("demo game credits: Brio demo content."));
  EXPECT_TRUE(log.Contains("demo game heard MsgOnDemoBeat 2"));
  EXPECT_TRUE(log.OfType(engine::LogType::Error).empty()) << log.OfType(engine::LogType::Error)[0].text;
}

}  // namespace
}  // namespace brio::test
