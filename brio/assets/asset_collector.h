#pragma once
#include <vector>

#include <brio/assets/data_asset.h>
#include <brio/engine/asset_ref.h>

namespace brio {

// AssetCollector: a data asset that only lists asset references (so its
// bundle depends on theirs); the runtime itself never reads it.
class AssetCollector : public DataAsset {
 public:
  std::vector<engine::AssetRef> assets;
};

}  // namespace brio
