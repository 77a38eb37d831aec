#include <brio/assets/sys_scene.h>

#include <brio/assets/scene_document.h>
#include <brio/assets/detail/scene_source.h>
#include <brio/assets/sys_asset.h>
#include <brio/engine/hide_flags.h>
#include <brio/engine/log.h>
#include <brio/engine/scene_director.h>

namespace brio {
namespace {

void Call(const SysScene::LoadCallback& callback, bool success) {
  if (!callback) return;
  try {
    callback(success);
  } catch (...) {
    engine::EngineLog::CurrentException();
  }
}

}  // namespace

void SysScene::OnCreate() { engine::SceneDirector::SetSceneSource(&FindBundleScene); }

void SysScene::LoadSceneAsync(const std::string& path, LoadCallback callback, int32_t mode) {
  if (mode == Single) {
    for (const auto& owner : weakReferences_) engine::DestroyNow(owner.get());
    weakReferences_.clear();
  }
  engine::Weak<SysScene> self(this);
  SysAsset::Instance()->LoadAssetAsync(
      path,
      [self, path, callback = std::move(callback), mode](const AssetLoadResult& result) {
        if (result.bundle == nullptr || !self) {
          Call(callback, false);
          return;
        }
        // Held by a count until the switch is done, so the idle poll
        // cannot take it meanwhile.
        result.bundle->Retain();
        self->StartTask(self->LoadSceneAsyncInternal(path, result.bundle, callback, mode));
      },
      LoaderPriority::Normal);
}

engine::FrameTask SysScene::LoadSceneAsyncInternal(std::string path, AssetBundleWrapper* bundle,
                                                   LoadCallback callback, int32_t mode) {
  std::shared_ptr<engine::SceneLoadRequest> request;
  try {
    request = engine::SceneDirector::BeginLoad(SceneNameOf(path), static_cast<engine::SceneLoadMode>(mode));
  } catch (...) {
    // A scene bundle without that scene: give the hold back and say so,
    // rather than keeping the bundle and the caller waiting for good.
    engine::EngineLog::CurrentException();
  }
  if (request) co_await request;
  bundle->Release();
  if (!request || !request->error().empty()) {
    Call(callback, false);
    co_return;
  }
  engine::SceneObject* owner = engine::SceneObject::Create(path);
  owner->set_hideFlags(engine::HideFlags::HiddenAndUnsaved);
  engine::SceneDirector::KeepAcrossScenes(owner);
  bundle->Retain(owner);
  weakReferences_.emplace_back(owner);
  SysAsset::Instance()->UnloadUnusedBundles();
  Call(callback, true);
}

}  // namespace brio
