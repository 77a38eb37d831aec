// SysAsset: the asynchronous loads, their queues and lanes.
#include <brio/assets/sys_asset.h>
#include <brio/assets/detail/load_holds.h>
#include <brio/core/log.h>

namespace brio {

int32_t SysAsset::pendingLoads() const {
  int32_t count = 0;
  for (const auto& queue : loaderQueues_) count += queue->loaderCount();
  return count;
}

void SysAsset::OnQuit() {
  int32_t loads = pendingLoads(), opens = pendingOpens();
  if (loads == 0 && opens == 0) return;
  std::string what = loads > 0 ? std::to_string(loads) + (loads == 1 ? " asynchronous load" : " asynchronous loads")
                               : std::to_string(opens) + (opens == 1 ? " bundle open" : " bundle opens");
  Log::Warn("SysAsset: " + what + " still pending at quit; their callbacks will not run (step frames until they "
            "end: brio::test::StepUntilSettled in tests)");
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, int32_t proi) {
  return LoadAssetAsync(path, nullptr, engine::AssetKind::Any, std::any(), proi);
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, int32_t proi) {
  return LoadAssetAsync(path, std::move(onLoad), engine::AssetKind::Any, std::any(), proi);
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, engine::AssetKind type,
                                 int32_t proi) {
  return LoadAssetAsync(path, std::move(onLoad), type, std::any(), proi);
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, engine::AssetKind type,
                                 std::any userData, int32_t proi) {
  if (path.empty()) {
    Log::Error("LoadAssetAsync invalid path");
    return -1;
  }
  if (proi < LoaderPriority::High || proi > LoaderPriority::Low) {
    throw Error("LoadAssetAsync invalid priority " + std::to_string(proi));
  }
  AssetLoader* loader = AssetLoader::Get();
  loader->path = path;
  loader->type = type;
  loader->onLoad = std::move(onLoad);
  loader->userData = std::move(userData);
  loader->handle = handle_++;
  loaderQueues_[proi]->Add(loader);
  return loader->handle;
}

void SysAsset::SelectQueue() {
  for (auto& queue : loaderQueues_) queue->running = false;
  for (auto& queue : loaderQueues_) {
    if (queue->loaderCount() >= 1) {
      queue->running = true;
      return;
    }
  }
}

template <class Request>
engine::FrameTask SysAsset::WaitReqInternal(std::shared_ptr<Request> request) {
  while (!request->done()) co_await engine::EndOfFrame{};
}

engine::FrameTask SysAsset::LaneTask(AssetLoaderQueue* queue, int32_t index) {
  AssetLoadResult result;
  for (;;) {
    AssetLoader* loader = queue->Peek(index);
    if (loader == nullptr || !queue->running) {
      co_await engine::EndOfFrame{};
      continue;
    }
    result.path = loader->path;
    const std::string bundleName = ToBundleName(loader->path);
    AssetBundleWrapper* record = FindBundle(bundleName);
    if (record == nullptr || !record->ready()) {
      co_await engine::SubTask{LoadBundleAsync(bundleName, queue->proi())};
      record = FindBundle(bundleName);
    }
    if (record != nullptr && record->ready()) {
      // The count keeps the record from being unloaded while the read runs
      // (and goes back if the lane is stopped meanwhile).
      detail::HeldCounts hold;
      hold.Take(record);
      result.bundle = record;
      result.success = true;
      if (!record->isStreamedSceneAssetBundle()) {
        co_await engine::SubTask{WaitReqInternal(record->LoadAssetAsync(loader->path, loader->type))};
        result.asset = record->LoadAsset(loader->path, loader->type);
      }
    } else {
      Log::Error("Asset not found:", loader->path);
    }
    if (queue->Pop(index)) loader->Finish(result);
    result = AssetLoadResult();
    co_await engine::EndOfFrame{};
  }
}

std::shared_ptr<LoadBundleOperation> SysAsset::JoinOrStartOpen(const std::string& bundleName) {
  if (auto pending = name2req.find(bundleName); pending != name2req.end()) {
    pending->second->Retain();
    return pending->second;
  }
  auto operation = std::make_shared<LoadBundleOperation>();
  operation->InitializeWith(LoadBundleFromFileAsync(bundleName));
  name2req.emplace(bundleName, operation);
  return operation;
}

// Counts: a dependency opened here receives one count per load waiting on
// its open, and each waiting load gives one back when it ends; the bundle
// itself receives its joiner count from whoever completes its open and one
// count back from every other waiter. What remains is one count on each
// dependency, held by the ready bundle. The holds and the joined opens give
// their counts back when the task ends, however it ends.
engine::FrameTask SysAsset::LoadBundleAsync(std::string bundleName, int32_t proi) {
  if (AssetBundleWrapper* record = FindBundle(bundleName); record != nullptr && record->ready()) co_return;

  detail::HeldCounts held;  // the dependency records, one count each
  const std::vector<std::string> deps = GetAllDependencies(bundleName);
  if (AssetBundleWrapper* record = FindBundle(bundleName); record != nullptr && deps.empty()) {
    record->AddDependencies(held.records());
    co_return;
  }

  detail::JoinedOpens opens(*this);  // per name of deps; null when registered
  for (const std::string& name : deps) {
    if (AssetBundleWrapper* record = FindBundle(name)) {
      held.Take(record);
      opens.Add(name, nullptr);
      continue;
    }
    opens.Add(name, JoinOrStartOpen(name));
    // Low-priority loads start one open per frame to spread the cost.
    if (proi > LoaderPriority::Normal) co_await engine::NextFrame{};
  }

  for (size_t i = 0; i < opens.size(); ++i) {
    std::shared_ptr<LoadBundleOperation> operation = opens[i];
    if (!operation) continue;
    const std::string& name = deps[i];
    if (!operation->done()) co_await engine::SubTask{WaitReqInternal(operation)};
    opens.Settle(i);
    auto pending = name2req.find(name);
    if (pending != name2req.end() && pending->second == operation) {
      name2req.erase(pending);
      if (operation->success() && FindBundle(name) == nullptr) {
        AssetBundleWrapper* record = CreateBundle(name, operation->assetBundle());
        AddBundle(record);
        record->AddReference(operation->reference());
        held.Take(record);
      }
    } else if (AssetBundleWrapper* record = FindBundle(name)) {
      held.Adopt(record);  // the completer took this load's count
    }
  }

  if (held.Count() < static_cast<int32_t>(deps.size())) co_return;  // a dependency failed; the lane reports the asset missing
  for (AssetBundleWrapper* record : held.records()) AttachRegisteredDependencies(record);

  if (AssetBundleWrapper* record = FindBundle(bundleName)) {
    record->AddDependencies(held.records());
    co_return;
  }

  detail::JoinedOpens own(*this);
  own.Add(bundleName, JoinOrStartOpen(bundleName));
  std::shared_ptr<LoadBundleOperation> operation = own[0];
  co_await engine::SubTask{WaitReqInternal(operation)};
  own.Settle(0);
  auto pending = name2req.find(bundleName);
  if (pending != name2req.end() && pending->second == operation) {
    name2req.erase(pending);
    if (operation->success() && FindBundle(bundleName) == nullptr) {
      AssetBundleWrapper* record = CreateBundle(bundleName, operation->assetBundle());
      AddBundle(record);
      record->AddReference(operation->reference());
      record->AddDependencies(held.records());
    }
  } else if (AssetBundleWrapper* record = FindBundle(bundleName)) {
    record->Release();
  }
}

}  // namespace brio
