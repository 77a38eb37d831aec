/*
 * Carries a test's content from source text to a running asset service. Add and Depend write
 * source files, Build turns them into bundles and copies these to where the application looks, and
 * Assets creates the service that loads them. Bundle names are known only after a build, so
 * BundleOf relies on the names the last one reported.
 */
#include "asset_fixture.h"

#include <filesystem>

#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include "tools/build/content_build.h"

namespace brio::test {
namespace fs = std::filesystem;

// `temp` is declared before the three paths, so its folder is there when they are initialized from
// it.
AssetTest::AssetTest()
    : source(temp / "source"), packaged(temp / "package"), persistent(temp / "persistent") {
  fs::create_directories(source);
  fs::create_directories(packaged);
  fs::create_directories(persistent);
  engine::Application::set_streamingAssetsPath(packaged);
  engine::Application::set_persistentDataPath(persistent);
  engine::Application::set_resourcesPath(temp / "package-resources");
  engine::Resources::ClearCache();
}

void AssetTest::Add(const std::string& path, const std::string& text) {
  WriteFile(fs::path(source) / path, text);
  std::string directory = path.substr(0, path.rfind('/'));
  // emplace keeps the first path of a directory; later files there do not change what Depend links
  // to.
  firstAsset_.emplace(directory, path);
}

// `dependency` needs an asset added before, or at() throws. The link goes through Add too, so it
// becomes the first asset of a `directory` that had none.
void AssetTest::Depend(const std::string& directory, const std::string& dependency) {
  std::string target = firstAsset_.at(dependency);
  std::string name = "Link" + std::to_string(std::hash<std::string>()(dependency) % 100000);
  Add(directory + "/" + name + ".tmpl",
      "object \"" + name + "\" {\n  component Links { target: asset \"" + target + "\" }\n}\n");
}

void AssetTest::Build(const std::string& root) {
  build::BuildOptions options;
  options.source = source;
  // Each build gets an output folder of its own, "out0", then "out1", so nothing from an earlier
  // build is reused from there.
  options.out = temp / ("out" + std::to_string(builds_++));
  options.suffixedNames = suffixed_;
  options.modules = modules;
  options.signingKey = signingKey;
  options.frameworkResources = frameworkResources;
  build::BuildReport report = build::BuildContent(options);
  names_.clear();
  // Bundles reported as unchanged count too; without them BundleOf would miss their names.
  for (const auto* list : {&report.built, &report.unchanged}) {
    for (const auto& bundle : *list) names_[bundle.directory] = bundle.name;
  }
  build::OutputLayout layout(options.out);
  fs::path target = fs::path(root.empty() ? packaged : root) / "AB";
  fs::create_directories(target);
  // Files of the same name are replaced, but bundles of an earlier build that this one lacks stay
  // in the target.
  fs::copy(layout.package, target, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  if (fs::exists(layout.resources)) {
    fs::copy(layout.resources, engine::Application::resourcesPath(),
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  }
}

void AssetTest::RemoveBundleFile(const std::string& directory) {
  fs::remove(fs::path(packaged) / "AB" / BundleOf(directory));
}

std::string AssetTest::BundleOf(const std::string& directory) const {
  auto found = names_.find(directory);
  // A directory the last build did not list gets its computed name; "/file" is a dummy, since only
  // the directory part is hashed.
  return found != names_.end() ? found->second : SysAsset::ComputePathHash(directory + "/file");
}

SysAsset& AssetTest::Assets() {
  if (service_ == nullptr) {
    // The service found active in the scene is the one Instance() returns.
    auto* object = engine::SceneObject::Create("SysAsset");
    engine::SceneDirector::KeepAcrossScenes(object);
    service_ = object->Attach<SysAsset>();
    service_->expire = kExpire;
  }
  return *service_;
}

void AssetTest::RestartEngine() {
  // The reset destroys the service, so the pointer must be cleared for Assets() to create a new
  // one.
  engine::Engine::Reset();
  service_ = nullptr;
}

bool AssetTest::LoadManifestNow() {
  int calls = 0;
  bool result = false;
  Assets().LoadManifest([&](bool success) {
    ++calls;
    result = success;
  });
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  return result;
}

}  // namespace brio::test
