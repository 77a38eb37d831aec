#pragma once
// SceneDirector: the loaded scenes, the scene that outlives scene changes,
// and asynchronous scene loads.
//
// At start (and after Engine::Reset) one empty scene named "Untitled" is
// loaded and active. New root objects go into the active scene.
//
// Scene loads are driven by scene builders: a builder fills a fresh scene
// with its objects. Builders are found by name, first among those registered
// with RegisterScene, then through the scene source (the asset system plugs
// its scene bundles in there). A load requested during a frame happens at
// the end of that frame (outside a frame: at the end of the next one); its
// request reads done from then on, so a frame task waiting on it resumes in
// the frame after.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/scene.h>

namespace brio::engine {

class SceneObject;

using SceneBuilder = std::function<void(Scene& scene)>;
// Returns the builder of the named scene, or an empty function when the
// source has no scene of that name.
using SceneSource = std::function<SceneBuilder(const std::string& name)>;

// The wait object of one scene load.
class SceneLoadRequest {
 public:
  const std::string& sceneName() const { return sceneName_; }
  SceneLoadMode mode() const { return mode_; }
  bool keepWaiting() const { return !done_; }
  bool done() const { return done_; }
  // "" after success; the builder's failure otherwise (the scene stays
  // loaded with what the builder made before it failed).
  const std::string& error() const { return error_; }
  // The loaded scene once done, while it stays loaded; null otherwise.
  Scene* scene() const;

 private:
  friend class SceneDirector;
  std::string sceneName_;
  SceneLoadMode mode_ = SceneLoadMode::Single;
  SceneBuilder builder_;
  bool done_ = false;
  std::string error_;
  int32_t sceneHandle_ = 0;
};

class SceneDirector {
 public:
  static Scene& activeScene();
  // Makes a loaded scene active (brio::Error for the kept scene or an unloaded one).
  static void MakeActive(Scene& scene);
  // The loaded scenes in load order, without the kept scene.
  static std::vector<Scene*> loadedScenes();
  static Scene* FindScene(const std::string& name);
  // The always-loaded scene of objects kept across scene changes.
  static Scene& keptScene();

  // Moves the root of `object` into the kept scene: it survives every
  // scene change until it is destroyed.
  static void KeepAcrossScenes(SceneObject* object);

  // Destroys every object of a loaded scene now and unloads it. The last
  // remaining scene cannot be unloaded (brio::Error), nor the kept scene.
  static void UnloadScene(Scene& scene);

  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static void SetSceneSource(SceneSource source);
  // Requests a load; brio::Error when no builder knows the name.
  static std::shared_ptr<SceneLoadRequest> BeginLoad(const std::string& name,
                                                          SceneLoadMode mode = SceneLoadMode::Single);

  // The first active component of type T (enabled, for behaviours) in the
  // loaded scenes in load order, then in the kept scene; roots in order,
  // each searched depth first. Null when there is none.
  template <class T>
  static T* FindActive() {
    Component* found = FindActiveComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    return found != nullptr ? dynamic_cast<T*>(found) : nullptr;
  }
  static Component* FindActiveComponent(const std::function<bool(const Component&)>& matches);

 private:
  friend class Engine;
  // End-of-frame step: performs the requested loads in request order.
  static void ProcessLoads();
  // Destroys every object (hooks run), unloads every scene, forgets the
  // builders, the source and pending loads, and starts over with the
  // start-up scenes.
  static void Reset();
  static void EnsureScenes();
  static std::unique_ptr<Scene> NewScene(const std::string& name);
};

}  // namespace brio::engine
