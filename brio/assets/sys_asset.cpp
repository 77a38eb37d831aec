// SysAsset: the service's life and its per-frame update.
#include <brio/assets/sys_asset.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

// Lanes (frame tasks) per priority: High, Normal, Low.
constexpr int32_t kLanesPerQueue[] = {1, 5, 1};

// `expire` is a setting of the service's template.
const auto reflectSysAsset =
    engine::Reflect<SysAsset>("SysAsset").Base<engine::Behaviour>().Field("expire", &SysAsset::expire);

}  // namespace

SysAsset::SysAsset() {
  for (int32_t proi = LoaderPriority::High; proi <= LoaderPriority::Low; ++proi) {
    loaderQueues_.push_back(std::make_unique<AssetLoaderQueue>(proi, kLanesPerQueue[proi]));
  }
}

SysAsset::~SysAsset() = default;

void SysAsset::OnEnabled() {
  // Frame tasks run while the service is enabled; a lane stopped by a
  // disable starts over with the request at the front of its lane.
  for (auto& queue : loaderQueues_) {
    for (int32_t lane = 0; lane < queue->sheetCount(); ++lane) StartTask(LaneTask(queue.get(), lane));
  }
}

void SysAsset::OnDestroying() {
  // The service lives for the whole process in a game; when it does go (a
  // test tears the engine down), it closes every bundle it opened.
  for (AssetBundleWrapper* record : bundles_) record->Dispose();
  bundles_.Clear();
  name2bundle.clear();
  name2req.clear();
  manifest_.reset();
}

void SysAsset::OnUpdate() {
  SelectQueue();
  PollIdleBundles();
}

}  // namespace brio
