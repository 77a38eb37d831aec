#include "asset_fixture.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/application.h"
#include "engine/bundle/bundle_writer.h"
#include "engine/content/bundle_manifest.h"
#include "engine/scene_manager.h"
#include "engine/scene_object.h"

namespace brio::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void WriteBundleFile(const std::filesystem::path& file, const engine::BundleWriter& writer) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<uint8_t> archive = writer.Serialize();
  std::ofstream out(file, std::ios::binary);
  std::string prefix(SysAsset::ABPadding, '#');
  out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
}

}  // namespace

AssetTest::AssetTest() : packaged(temp / "package"), persistent(temp / "persistent") {
  std::filesystem::create_directories(packaged);
  std::filesystem::create_directories(persistent);
  engine::Application::set_streamingAssetsPath(packaged);
  engine::Application::set_persistentDataPath(persistent);
}

void AssetTest::Add(const std::string& path, engine::AssetKind kind, std::string text) {
  directories_[path.substr(0, path.rfind('/'))][path] = {kind, std::move(text)};
}

void AssetTest::Depend(const std::string& directory, const std::string& dependency) {
  depends_[directory].insert(dependency);
}

void AssetTest::Suffix(const std::string& directory, const std::string& suffix) { suffixes_[directory] = suffix; }

std::string AssetTest::BundleOf(const std::string& directory) const {
  std::string hashed = SysAsset::ComputePathHash(directory + "/file");
  auto suffix = suffixes_.find(directory);
  if (suffix == suffixes_.end()) return hashed;
  return hashed.substr(0, hashed.size() - SysAsset::ABExt.size()) + "_" + suffix->second + std::string(SysAsset::ABExt);
}

void AssetTest::Build(const std::string& root) {
  std::filesystem::path folder = std::filesystem::path(root.empty() ? packaged : root) / "AB";
  std::vector<engine::BundleManifest::Entry> entries;
  for (const auto& [directory, assets] : directories_) {
    engine::BundleWriter writer;
    for (const auto& [path, stored] : assets) writer.Add(path, stored.kind, Bytes(stored.text));
    WriteBundleFile(folder / BundleOf(directory), writer);

    // The manifest lists direct and indirect dependencies.
    std::set<std::string> all;
    std::vector<std::string> open(depends_[directory].begin(), depends_[directory].end());
    while (!open.empty()) {
      std::string next = open.back();
      open.pop_back();
      if (!all.insert(next).second) continue;
      for (const std::string& further : depends_[next]) open.push_back(further);
    }
    engine::BundleManifest::Entry entry{BundleOf(directory), {}};
    for (const std::string& dependency : all) entry.dependencies.push_back(BundleOf(dependency));
    entries.push_back(std::move(entry));
  }
  engine::BundleWriter manifest;
  manifest.Add(std::string(engine::BundleManifest::AssetName), engine::AssetKind::Manifest,
               Bytes(engine::BundleManifest(entries).Serialize()));
  WriteBundleFile(folder / std::string(SysAsset::ABManifest), manifest);
}

void AssetTest::RemoveBundleFile(const std::string& directory, const std::string& root) {
  std::filesystem::remove(std::filesystem::path(root.empty() ? packaged : root) / "AB" / BundleOf(directory));
}

SysAsset& AssetTest::Assets() {
  if (service_ == nullptr) {
    // The service found active in the scene is the one Instance() returns.
    auto* object = engine::SceneObject::Create("SysAsset");
    engine::SceneManager::KeepAcrossScenes(object);
    service_ = object->Attach<SysAsset>();
    service_->expire = kExpire;
  }
  return *service_;
}

void AssetTest::RestartEngine() {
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

void AssetTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
  // Opens and reads run on the thread pool: give the workers a moment
  // between frames (the frames themselves keep the manual clock).
  for (int frame = 0; frame < maxFrames && !done(); ++frame) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(done()) << "not done after " << maxFrames << " frames";
}

}  // namespace brio::test
