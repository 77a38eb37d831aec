#pragma once
// The engine's internal state, shared by the object model, the scenes and
// the frame loop. Not for use outside engine/.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/detail/callback_list.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio::engine::detail {

// Where the frame loop stands; end-of-frame waits depend on it.
enum class FramePhase { Idle, Running, EndOfFrame };

struct World {
  std::vector<std::unique_ptr<Scene>> scenes;  // load order, kept scene excluded
  std::unique_ptr<Scene> keptScene;
  Scene* activeScene = nullptr;
  int32_t nextSceneHandle = 1;

  // Behaviours that are enabled and active, in the order they became so;
  // null marks a removed entry until the list is compacted, which happens
  // once gaps make up half of it (so removals cost O(1) amortised).
  std::vector<Behaviour*> live;
  int liveWalks = 0;
  std::size_t liveGaps = 0;

  std::vector<Weak<Object>> destroyQueue;
  // Destroyed objects and unloaded scenes wait here until no hook is running.
  std::vector<std::unique_ptr<Object>> graveyard;
  std::vector<std::unique_ptr<Scene>> sceneGraveyard;
  int holds = 0;

  std::unordered_map<std::string, SceneBuilder> sceneBuilders;
  SceneSource sceneSource;
  std::vector<std::shared_ptr<SceneLoadRequest>> pendingLoads;

  CallbackList inputHandlers;
  CallbackList renderers;
  FramePhase phase = FramePhase::Idle;
};

World& TheWorld();

// Keeps destroyed objects' memory while held; the last release frees it.
// Every engine operation that walks objects while calling hooks holds one.
class ReleaseHold {
 public:
  ReleaseHold();
  ~ReleaseHold();
  ReleaseHold(const ReleaseHold&) = delete;
  ReleaseHold& operator=(const ReleaseHold&) = delete;
};

// Defers compacting World::live while held: during a walk over it, and
// around batches of removals. Removals leave gaps until the last one ends.
class LiveWalk {
 public:
  LiveWalk();
  ~LiveWalk();
  LiveWalk(const LiveWalk&) = delete;
  LiveWalk& operator=(const LiveWalk&) = delete;
};

// The state changes of objects and components, with their hooks.
class Lifecycle {
 public:
  // Runs OnCreate if the component's object is active, then enables it.
  static void CreateIfReady(Component& component);
  // Enables or disables a behaviour to match its flags and its object.
  static void Refresh(Behaviour& behaviour);
  // Brings activeInTree of the object and its subtree up to date.
  static void Propagate(SceneObject& object);
  static void DestroyObject(SceneObject& object);
  static void DestroyComponent(Component& component);
  static void Start(Behaviour& behaviour);
  static void Update(Behaviour& behaviour);
  static void LateUpdate(Behaviour& behaviour);
  static void Quit(Behaviour& behaviour);
  static bool started(const Behaviour& behaviour) { return behaviour.started_; }
  static void RequestDestroy(Object& object);
  static void MarkDestroying(Object& object) { object.destroying_ = true; }
  static void Kill(Object& object);
  // Ends a subtree without hooks: for what is left when hooks keep making
  // objects while everything is being destroyed.
  static void KillSubtree(SceneObject& object);
  // Moves an object out of its parent or scene; the caller takes ownership.
  static std::unique_ptr<SceneObject> Detach(SceneObject& object);
  static void AttachAsRoot(std::unique_ptr<SceneObject> object, Scene& scene);
  static void AttachAsChild(std::unique_ptr<SceneObject> object, SceneObject& parent);
  static void CompactLive();
};

// Calls `hook` and writes an escaping exception to the engine log.
template <class F>
void Guarded(F&& hook);

}  // namespace brio::engine::detail

#include <brio/engine/log.h>

template <class F>
void brio::engine::detail::Guarded(F&& hook) {
  try {
    hook();
  } catch (...) {
    EngineLog::CurrentException();
  }
}
