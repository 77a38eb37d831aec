#pragma once
// AssetTest: content written as source files into a fresh folder per test
// and built by the content build into a package folder, whose "AB" folder,
// resources folder and persistent folder the application then uses; and
// the asset service on a scene object with a known `expire`.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <brio/assets/sys_asset.h>
#include <brio/testing/engine_fixture.h>
#include "support/temp_dir.h"

namespace brio::test {

class AssetTest : public EngineFixture {
 protected:
  static constexpr float kExpire = 1.0f;

  AssetTest();

  // A source file: "Assets/…" for bundled content (its extension decides
  // its kind), "Resources/…" for a built-in resource.
  void Add(const std::string& path, const std::string& text = "text");
  // The bundle of `directory` depends on the bundle of `dependency` (a
  // template in `directory` refers to the first asset added to `dependency`).
  void Depend(const std::string& directory, const std::string& dependency);
  // Bundles are named "<hash>_<directory name>.ab" from the next build on.
  void UseSuffixedNames() { suffixed_ = true; }
  // Builds the content; the package's "AB" folder goes to <root>/AB (the
  // packaged data folder by default).
  void Build(const std::string& root = "");
  void RemoveBundleFile(const std::string& directory);

  // The full bundle name of a directory's bundle, as the last build named it.
  std::string BundleOf(const std::string& directory) const;
  // The service, created on first use.
  SysAsset& Assets();
  // Destroys every object (the service included) and resets the clocks.
  void RestartEngine();
  AssetBundleWrapper* Record(const std::string& directory) { return Assets().FindBundle(BundleOf(directory)); }
  // LoadManifest, stepping frames until it calls back; its result.
  bool LoadManifestNow();

  TempDir temp;
  // Code modules and the signing key for the next builds (--module, --sign-key).
  std::vector<std::filesystem::path> modules;
  std::filesystem::path signingKey;
  // The framework's built-in resources to add to the package (none by default).
  std::filesystem::path frameworkResources;
  std::string source;
  std::string packaged;
  std::string persistent;

 private:
  std::map<std::string, std::string> firstAsset_;  // directory -> its first asset path
  std::map<std::string, std::string> names_;       // directory -> full bundle name
  bool suffixed_ = false;
  int builds_ = 0;
  SysAsset* service_ = nullptr;
};

}  // namespace brio::test
