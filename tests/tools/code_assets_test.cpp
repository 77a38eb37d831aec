// brio-build's code assets: game code modules packed and signed into the
// content with their interface images, the package's public key, and the
// checks that stop a build before it writes anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <brio/assets/bundle_naming.h>
#include <brio/core/lzma_alone.h>
#include <brio/engine/bundle/bundle.h>
#include <brio/engine/code/code_asset_paths.h>
#include <brio/engine/code/code_loader.h>
#include <brio/engine/content/text_file.h>
#include "content_fixture.h"
#include "support/shell.h"
#include "support/signing_keys.h"
#include "support/temp_dir.h"

namespace brio::build {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const fs::path kProbe = fs::path(BRIO_CODE_MODULE_DIR) / "libbrio_code_module_probe.so";
// Paired with kProbe below to get a build with modules made against two different Brio packages.
const fs::path kForeign = fs::path(BRIO_CODE_MODULE_DIR) / "libbrio_code_module_foreign.so";
// A real ELF library, but without the .brio_module section that marks a game code module.
const fs::path kPlainLibrary = fs::path(BRIO_TEST_MODULE_DIR) / "libbrio_test_module_pool_probe.so";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each test starts from the standard content plus one module and a key to sign it, so a plain
// content.Build() succeeds and signs code.
struct CodeAssetsTest : testing::Test {
  test::ContentFixture content;
  brio::test::SigningKeys keys;

  CodeAssetsTest() {
    test::PutStandardContent(content);
    content.modules = {kProbe};
    content.signingKey = keys.privateKey();
  }

  // The asset at `path` from the package's bundles.
  std::vector<uint8_t> Asset(const std::string& path) {
    // A bundle's file name is the hash of its asset's path, so the asset path alone is enough to
    // find the file to open.
    auto bundle = engine::Bundle::Open((content.layout().package / BundleNaming::ComputePathHash(path)).string(),
                                       BundleNaming::ABPadding);
    // A missing bundle, a missing asset or one of another type gives an empty vector, so the
    // caller's comparison fails instead of the test crashing.
    if (!bundle) return {};
    auto* text = dynamic_cast<engine::TextFile*>(bundle->Load(path, engine::AssetKind::Bytes).get());
    return text ? text->bytes() : std::vector<uint8_t>{};
  }
};

// Follows the module from the library on disk to the package: it is stored LZMA-packed, its
// signature lies beside it under the same path plus ".sig", and each interface in its record gets
// an image and a signature of its own.
TEST_F(CodeAssetsTest, ModulesAndImagesArePackedAndSignedAndThePackageGetsThePublicKey) {
  BuildReport report = content.Build();
  engine::VerifyKey key = keys.trusted();
  std::vector<uint8_t> module = Bytes(brio::test::ReadFile(kProbe));
  const std::string modulePath = "Assets/Content/Dll/libbrio_code_module_probe.so.bytes";
  EXPECT_EQ(LzmaAlone::Unpack(Asset(modulePath)), module);
  // The signature covers the unpacked module bytes, not the packed asset. The SignedKind goes into
  // the check too, so images below are verified with a kind of their own.
  EXPECT_TRUE(key.Verify(engine::SignedKind::CodeModule, module, Asset(modulePath + ".sig")));

  // Built up in the order the report must have: the module first, then its interfaces in the order
  // of the module's record.
  std::vector<std::string> expected = {modulePath + " (module build probe-1)"};
  for (const engine::InterfaceDescriptor& interface : engine::ReadModuleRecord(module).interfaces) {
    std::string path = engine::ImageAssetPath(interface.name);
    std::vector<uint8_t> image = LzmaAlone::Unpack(Asset(path));
    // The image must decode to the very descriptor that the module's own record holds.
    EXPECT_EQ(engine::ReadInterfaceImage(image), interface);
    EXPECT_TRUE(key.Verify(engine::SignedKind::InterfaceImage, image, Asset(path + ".sig"))) << path;
    expected.push_back(path + " (" + interface.name + " " + interface.version + ")");
  }
  EXPECT_EQ(report.signedCode, expected);
  EXPECT_THAT(report.ToString(), HasSubstr("signed    " + modulePath + " (module build probe-1)\n"));
  // The boot sequence learns the module's file name from the package.
  EXPECT_EQ(brio::test::ReadFile(content.layout().resources / "Core/CodeModule.txt"), "libbrio_code_module_probe.so\n");
  // The public half, as the openssl tool writes it.
  EXPECT_EQ(brio::test::ReadFile(content.layout().resources / "Core/CodeSigningKey.pem"),
            brio::test::ShellOutput("openssl pkey -in '" + keys.privateKey().string() + "' -pubout"));

  // Signatures are deterministic: a second build rewrites nothing.
  BuildReport again = content.Build();
  EXPECT_TRUE(again.built.empty());
  EXPECT_TRUE(again.written.empty());
}

// Every way to get the code or the key wrong has to fail with its own message and leave no output
// folder behind.
TEST_F(CodeAssetsTest, BadCodeOrKeysStopTheBuildBeforeAnythingIsWritten) {
  brio::test::TempDir scratch;
  brio::test::WriteFile(scratch.path() / "notes.so", "not a library\n");
  fs::create_directories(scratch.path() / "copy");
  // The copy has the same file name in another folder, which shows that modules clash by file name
  // and not by full path.
  fs::copy_file(kProbe, scratch.path() / "copy" / kProbe.filename());
  // A well-formed private key of the wrong algorithm, so the build has to look at the key's kind
  // and not just at whether it can be read.
  brio::test::Shell("openssl genpkey -algorithm x25519 -out '" + scratch / "x25519.pem" + "'");
  // A valid public key that does not belong to keys.privateKey(), for the case where the content
  // already brings a key file.
  const std::string strangerPublic =
      brio::test::ShellOutput("openssl pkey -pubout -in '" + keys.strangerKey().string() + "'");
  using Fixture = test::ContentFixture;
  struct Case {
    const char* name;
    std::function<void(Fixture&)> setup;
    std::string error;
  };
  // The setups capture the locals above by reference, so they may run only inside this test.
  const std::vector<Case> cases = {
      {"a module without a key", [&](Fixture& f) { f.signingKey.clear(); },
       "game code must be signed; give the private key with --sign-key FILE"},
      {"a key file that is not there", [&](Fixture& f) { f.signingKey = scratch.path() / "missing.pem"; },
       "missing.pem: cannot be read"},
      {"a key of another kind", [&](Fixture& f) { f.signingKey = scratch.path() / "x25519.pem"; },
       "is not an Ed25519 key"},
      {"a public key", [&](Fixture& f) { f.signingKey = keys.publicKey(); }, "not a PEM Ed25519 private key"},
      {"a file that is no library", [&](Fixture& f) { f.modules = {scratch.path() / "notes.so"}; },
       "notes.so: not a game code module: not an ELF file"},
      {"a library that is no game module", [&](Fixture& f) { f.modules = {kPlainLibrary}; },
       "not a game code module: the library has no .brio_module section"},
      {"modules built against two packages", [&](Fixture& f) { f.modules = {kProbe, kForeign}; },
       "build every module of a deployment against one Brio package"},
      {"two modules of one name", [&](Fixture& f) { f.modules.push_back(scratch.path() / "copy" / kProbe.filename()); },
       "a second module named libbrio_code_module_probe.so"},
      {"content where the code goes",
       [&](Fixture& f) { f.Put("Assets/Content/Dll/libbrio_code_module_probe.so.bytes", "x"); },
       "is where brio-build puts the code from"},
      {"another key in the package", [&](Fixture& f) { f.Put("Resources/Core/CodeSigningKey.pem", strangerPublic); },
       "is not the half of --sign-key"},
      {"another game module named by the package", [&](Fixture& f) { f.Put("Resources/Core/CodeModule.txt", "libother.so\n"); },
       "names the game code module \"libother.so\", but the first --module is libbrio_code_module_probe.so"},
  };
  // A new fixture for each case keeps one broken setup from leaking into the next; the member
  // `content` is not used here.
  for (const Case& c : cases) {
    Fixture fixture;
    test::PutStandardContent(fixture);
    fixture.modules = {kProbe};
    fixture.signingKey = keys.privateKey();
    // Runs after the defaults are set, so a case changes just the one thing it is about and the
    // rest stays valid.
    c.setup(fixture);
    EXPECT_THAT(fixture.BuildError(), HasSubstr(c.error)) << c.name;
    // Even the folder itself must be absent: the fixture creates only the source side, so an
    // existing out() would mean that the build had begun to write.
    EXPECT_FALSE(fs::exists(fixture.out())) << c.name;
  }
}

// The same rules through the command line: without a key the tool exits with 1, and with
// --sign-key the same command succeeds and prints the signed assets.
TEST_F(CodeAssetsTest, TheToolSignsAndSaysSo) {
  std::string build = std::string(BRIO_BUILD_TOOL) + " --source '" + content.source().string() + "' --out '" +
                      content.out().string() + "' --module '" + kProbe.string() + "'";
  EXPECT_EQ(brio::test::Shell(build + " 2>/dev/null"), 1);
  EXPECT_THAT(brio::test::ShellOutput(build + " --sign-key '" + keys.privateKey().string() + "'"),
              HasSubstr("signed    Assets/Content/Core/brio-framework.bytes (brio-framework 0.1.0)"));
}

}  // namespace
}  // namespace brio::build
