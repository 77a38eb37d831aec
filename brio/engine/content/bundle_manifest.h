#pragma once
// BundleManifest: every bundle of the content with all the bundles it
// depends on, directly or indirectly, under their full names. It is stored
// as JSON in the manifest bundle:
//   {"bundles":[{"name":"<full name>","dependencies":["<full name>",…]},…]}
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::engine {

class BundleManifest : public Asset {
 public:
  // The name under which the manifest object is stored in its bundle.
  static constexpr std::string_view AssetName = "BundleManifest";

  struct Entry {
    std::string name;
    std::vector<std::string> dependencies;  // direct and indirect
  };

  // Fails with brio::Error when an entry lists an unknown bundle, itself,
  // or a name twice.
  explicit BundleManifest(std::vector<Entry> entries);
  // Reads the stored JSON form; fails with brio::Error saying what is wrong.
  static std::shared_ptr<BundleManifest> Parse(std::span<const uint8_t> json);
  // The stored JSON form, in entry order (same entries, same bytes).
  std::string Serialize() const;

  // All bundle names, in stored order.
  std::vector<std::string> bundleNames() const;
  // All dependencies of a bundle by full name; empty for an unknown name.
  std::vector<std::string> DependenciesOf(const std::string& bundleName) const;

  std::shared_ptr<Asset> Clone() const override { return std::make_shared<BundleManifest>(entries_); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace brio::engine
