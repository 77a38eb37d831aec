#pragma once
// AssetTest: a fresh package folder and persistent folder per test, content
// described directory by directory and written as real bundle files (the
// 64-byte prefix, the archive, the manifest bundle), and the asset service
// on a scene object with a known `expire`.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/sys_asset.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace brio::test {

class AssetTest : public EngineFixture {
 protected:
  static constexpr float kExpire = 1.0f;

  AssetTest();

  // Source content: an asset of a directory's bundle.
  void Add(const std::string& path, engine::AssetKind kind = engine::AssetKind::Text, std::string text = "text");
  // The bundle of `directory` depends on the bundle of `dependency`.
  void Depend(const std::string& directory, const std::string& dependency);
  // The bundle of `directory` gets the full name <hash>_<suffix>.ab.
  void Suffix(const std::string& directory, const std::string& suffix);
  // Writes every bundle and the manifest into <root>/AB (the package folder
  // by default).
  void Build(const std::string& root = "");
  void RemoveBundleFile(const std::string& directory, const std::string& root = "");

  // The full bundle name of a directory's bundle.
  std::string BundleOf(const std::string& directory) const;
  // The service, created on first use.
  SysAsset& Assets();
  // Destroys every object (the service included) and resets the clocks.
  void RestartEngine();
  AssetBundleWrapper* Record(const std::string& directory) { return Assets().FindBundle(BundleOf(directory)); }
  // LoadManifest, stepping frames until it calls back; its result.
  bool LoadManifestNow();
  // Steps frames until `done` holds (fails the test after `maxFrames`),
  // pausing a millisecond after each so that the thread pool gets on.
  void StepUntil(const std::function<bool()>& done, int maxFrames = 2000);

  TempDir temp;
  std::string packaged;
  std::string persistent;

 private:
  struct Stored {
    engine::AssetKind kind;
    std::string text;
  };
  std::map<std::string, std::map<std::string, Stored>> directories_;  // directory -> path -> asset
  std::map<std::string, std::set<std::string>> depends_;
  std::map<std::string, std::string> suffixes_;
  SysAsset* service_ = nullptr;
};

}  // namespace brio::test
