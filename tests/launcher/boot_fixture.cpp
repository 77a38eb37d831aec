/*
 * Lays out a package, a deployment and an empty cache in one temporary folder, then lets a test
 * run Bootstrap against them. The constructor does the disk work and sets the Application paths;
 * SetUp starts the server and begins recording the states. A test may call Deploy again before
 * Boot, and calls Restart between two boots.
 */
#include "launcher/boot_fixture.h"

#include <algorithm>

#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_object.h>
#include <brio/launcher/mgr_upgrade.h>
#include "tools/build/content_build.h"
#include "tools/build/framework_resources.h"

namespace brio::test {
namespace fs = std::filesystem;

// The class declares temp first, so its path exists for the initializers of deployOut and server.
BootTest::BootTest() : deployOut(temp.path() / "deploy"), server(temp.path() / "deploy/Server") {
  const fs::path demo = fs::path(BRIO_SOURCE_DIR) / "examples/content";
  // The deployment that shipped with the package gives its built-in
  // resources (templates, the public key, the game module's name) ...
  Deploy({});
  // A copy, so that a later Deploy, say with another signing key, changes the server's content but
  // not the package's.
  fs::copy(deployOut / "Resources", temp.path() / "resources", fs::copy_options::recursive);
  // ... and the package's "AB" folder holds the index of an older build
  // without any bundle, so that a fresh cache downloads everything.
  fs::create_directories(temp.path() / "package-source/Assets");
  fs::copy(demo / "Resources", temp.path() / "package-source/Resources", fs::copy_options::recursive);
  build::BuildOptions package;
  package.source = temp.path() / "package-source";
  package.out = temp.path() / "package-out";
  package.version = Version{};
  package.frameworkResources = build::FrameworkResources();
  build::BuildContent(package);
  engine::Application::set_streamingAssetsPath((temp.path() / "package-out/StreamingAssets").string());
  engine::Application::set_resourcesPath((temp.path() / "resources").string());
  engine::Application::set_persistentDataPath((temp.path() / "persistent").string());
  fs::create_directories(temp.path() / "persistent");
}

BootTest::~BootTest() = default;

void BootTest::SetUp() {
  engine::Resources::ClearCache();
  PathKit::Startup();
  server.Start();
  Bootstrap::SetStateListener([this](BootState state) { states.push_back(state); });
}

void BootTest::TearDown() {
  // The listener captures the fixture, which is about to be destroyed, so it is removed first.
  Bootstrap::SetStateListener(nullptr);
  EngineFixture::TearDown();
  engine::Application::ResetQuit();
  server.Stop();
}

void BootTest::Deploy(const Deployment& deployment) {
  build::BuildOptions options;
  options.source = fs::path(BRIO_SOURCE_DIR) / "examples/content";
  options.out = deployOut;
  options.version = deployment.version;
  options.modules = deployment.modules;
  options.signingKey = deployment.signingKey;
  options.frameworkResources = build::FrameworkResources();
  build::BuildContent(options);
}

Bootstrap* BootTest::Boot() {
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  // Set before Bootstrap is attached, so that its first check already goes to the test server.
  upgrade->UseServer(server.url());
  engine::SceneObject* startUp = engine::SceneObject::Create("Bootstrap");
  return startUp->Attach<Bootstrap>();
}

void BootTest::Restart() {
  engine::Engine::Reset();
  engine::Resources::ClearCache();
  // Otherwise a HandedOver left from the previous boot would satisfy StepUntilState at once.
  states.clear();
  log.Clear();
}

bool BootTest::StepUntilState(BootState state, int frames) {
  return StepUntil([&] { return Entered(state); }, frames);
}

bool BootTest::Entered(BootState state) const { return std::find(states.begin(), states.end(), state) != states.end(); }

}  // namespace brio::test
