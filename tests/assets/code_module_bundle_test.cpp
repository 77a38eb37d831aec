// Game code from bundles, as a deployment made by one content build brings
// it: the signed module and images loaded, the entry run, and code signed by
// anyone but the package's key refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "code_fixture.h"
#include <brio/engine/application.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

namespace fs = std::filesystem;

const fs::path kProbe = fs::path(BRIO_CODE_MODULE_DIR) / "libbrio_code_module_probe.so";

class CodeModuleBundleTest : public CodeTest {
 protected:
  CodeModuleBundleTest() {
    Add("Assets/Content/Core/HotfixEntry.tmpl",
        "object \"HotfixEntry\" {\n  component ProbeEntry { greeting: \"from the bundle\" }\n}\n");
    modules = {kProbe};
    signingKey = keys.privateKey();
  }
  LogCapture log;
};

TEST_F(CodeModuleBundleTest, TheModuleFromABundleRunsItsEntryAttachedByNameAndClonedFromTheTemplate) {
  Build();
  ASSERT_TRUE(LoadManifestNow());
  const engine::CodeModule* module = LoadCode(kProbe.filename().string());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->build(), "probe-1");

  engine::SceneObject* entry = WarmUpAndClone(*module, "Assets/Content/Core/HotfixEntry.tmpl");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(log.Contains("probe entry created: hello"));  // the warm-up pass
  EXPECT_TRUE(log.Contains("probe helper created"));
  EXPECT_EQ(entry->name(), "HotfixEntry");
  EXPECT_TRUE(log.Contains("probe entry created: from the bundle"));
  Step();
  EXPECT_TRUE(log.Contains("probe entry started by build probe-1: from the bundle"));
  EXPECT_TRUE(log.OfType(engine::LogType::Error).empty());
}

TEST_F(CodeModuleBundleTest, CodeSignedWithAnotherKeyThanThePackagesIsRefusedAsIfAbsent) {
  // The package was made with its own key; the deployment was signed by a stranger.
  signingKey = keys.strangerKey();
  Build();
  WriteFile(fs::path(engine::Application::resourcesPath()) / "Core/CodeSigningKey.pem", keys.publicPem());
  ASSERT_TRUE(LoadManifestNow());
  EXPECT_EQ(LoadCode(kProbe.filename().string()), nullptr);
  EXPECT_EQ(log.CountContaining("interface image refused: its signature does not verify with the package's key"),
            engine::InterfaceNames().size());
  EXPECT_TRUE(log.Contains("code module libbrio_code_module_probe.so refused: its signature does not verify"));
  EXPECT_FALSE(log.Contains("loaded code module"));
}

}  // namespace
}  // namespace brio::test
