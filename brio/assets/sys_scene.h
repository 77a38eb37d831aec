#pragma once
// SysScene: loads scenes that travel in scene bundles, by the scene file's
// asset path ("Assets/Content/Scenes/Battle.scene"; the scene's name is the
// file name without extension).
//
// The scene's bundle is loaded through the asset service's Normal queue and
// held by a count while the engine switches scenes; then a hidden owner
// object named after the path, kept across scene changes, takes over the
// hold. A single-mode load destroys the owners of all earlier scenes first,
// so their bundles go idle; every load ends by unloading all idle bundles.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <brio/core/mono_singleton.h>
#include <brio/engine/frame_task.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio {

class AssetBundleWrapper;

class SysScene : public MonoSingleton<SysScene> {
 public:
  using LoadCallback = std::function<void(bool success)>;
  static constexpr int32_t Single = 0;
  static constexpr int32_t Additive = 1;

  // Calls back true once the scene is loaded, false when its bundle could
  // not be loaded or the scene could not be built.
  void LoadSceneAsync(const std::string& path, LoadCallback callback, int32_t mode);
  void LoadScene(const std::string& path, LoadCallback callback, int32_t mode = Single) {
    LoadSceneAsync(path, std::move(callback), mode);
  }

  // The owners of the scene bundles loaded so far, in load order.
  const std::vector<engine::Weak<engine::SceneObject>>& weakReferences() const { return weakReferences_; }

 protected:
  void OnCreate() override;

 private:
  engine::FrameTask LoadSceneAsyncInternal(std::string path, AssetBundleWrapper* bundle, LoadCallback callback,
                                           int32_t mode);

  std::vector<engine::Weak<engine::SceneObject>> weakReferences_;
};

}  // namespace brio
