#pragma once
// BundleWriter: collects assets and writes them as one bundle archive (the
// layout is described in bundle_archive.h). The output depends only on the
// assets added, not on the order in which they were added.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::engine {

class BundleWriter {
 public:
  // Fails with brio::Error for an empty, too long or not UTF-8 name, a name
  // added twice, the kind Any, or a scene mixed with other kinds.
  void Add(std::string name, AssetKind kind, std::vector<uint8_t> bytes);
  size_t size() const { return assets_.size(); }

  // The archive, from its header to the end of its data.
  std::vector<uint8_t> Serialize() const;

 private:
  struct Stored {
    AssetKind kind;
    std::vector<uint8_t> bytes;
  };
  std::map<std::string, Stored> assets_;  // sorted by name, as the index is
};

}  // namespace brio::engine
