/*
 * Creates, fills, switches and retires the scenes held in the shared World. BeginLoad only queues
 * a request; ProcessLoads later makes the scene, unloads the old ones for a Single load and then
 * runs the builder. Unloading first ends the objects with their hooks and then moves the Scene
 * into a graveyard instead of freeing it on the spot. The start-up scenes are made on demand by
 * EnsureScenes, which the lookups reach through activeScene.
 */
#include <brio/engine/scene_director.h>

#include <algorithm>

#include <brio/engine/detail/world.h>
#include <brio/engine/error.h>

namespace brio::engine {
namespace {

using detail::TheWorld;
using detail::World;

constexpr const char* kStartSceneName = "Untitled";
constexpr const char* kKeptSceneName = "KeptAcrossScenes";

// Tests an object's own components before its children, so a match on a parent wins over one below
// it. Components that are not behaviours have no enabled flag to check and count as enabled.
Component* SearchDepthFirst(const SceneObject& object, const std::function<bool(const Component&)>& matches) {
  if (object.activeInTree()) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
      Component* component = object.component(i);
      auto* behaviour = dynamic_cast<Behaviour*>(component);
      if ((behaviour == nullptr || behaviour->enabled()) && matches(*component)) return component;
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (Component* found = SearchDepthFirst(*object.child(i), matches)) return found;
  }
  return nullptr;
}

Component* SearchScene(const Scene& scene, const std::function<bool(const Component&)>& matches) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    if (Component* found = SearchDepthFirst(*scene.root(i), matches)) return found;
  }
  return nullptr;
}

void DestroyRoots(Scene& scene) {
  // Roots destroyed by a hook of another root are skipped through their links.
  std::vector<SceneObject*> current = scene.roots();
  std::vector<Weak<SceneObject>> roots(current.begin(), current.end());
  for (const auto& root : roots) DestroyNow(root.get());
}

// Destroys every root with its hooks. Hooks that keep making objects in the
// scene get a few rounds; what is still there after them ends without hooks,
// so that nothing of a scene outlives it.
void EndObjects(Scene& scene) {
  // A root whose hook makes one plain replacement is gone after the second round. The limit stops
  // hooks that would replace their object forever.
  for (int round = 0; round < 8 && scene.rootCount() > 0; ++round) DestroyRoots(scene);
  if (scene.rootCount() == 0) return;
  EngineLog::Write(LogType::Warning, "objects made while scene '" + scene.name() + "' was ending were ended without hooks");
  for (SceneObject* root : scene.roots()) detail::Lifecycle::KillSubtree(*root);
}

// A registered builder wins over the source for the same name. When neither knows the name the
// result is an empty function, which BeginLoad turns into an error.
SceneBuilder FindBuilder(World& world, const std::string& name) {
  auto registered = world.sceneBuilders.find(name);
  if (registered != world.sceneBuilders.end()) return registered->second;
  return world.sceneSource ? world.sceneSource(name) : SceneBuilder{};
}

}  // namespace

Scene* SceneLoadRequest::scene() const {
  if (!done_) return nullptr;
  // Compares handles because they are never reused, whereas a later scene could sit at the address
  // of an unloaded one.
  for (Scene* loaded : SceneDirector::loadedScenes()) {
    if (loaded->handle() == sceneHandle_) return loaded;
  }
  return nullptr;
}

Scene& SceneDirector::activeScene() {
  World& world = TheWorld();
  EnsureScenes();
  return *world.activeScene;
}

void SceneDirector::MakeActive(Scene& scene) {
  World& world = TheWorld();
  // New root objects go into the active scene, so an active kept scene would make all of them
  // outlive scene changes.
  if (&scene == world.keptScene.get() || !scene.isLoaded()) {
    throw Error("scene '" + scene.name() + "' cannot be the active scene");
  }
  world.activeScene = &scene;
}

std::vector<Scene*> SceneDirector::loadedScenes() {
  activeScene();  // makes sure the start-up scenes exist
  std::vector<Scene*> scenes;
  for (const auto& scene : TheWorld().scenes) scenes.push_back(scene.get());
  return scenes;
}

Scene* SceneDirector::FindScene(const std::string& name) {
  for (Scene* scene : loadedScenes()) {
    if (scene->name() == name) return scene;
  }
  return nullptr;
}

Scene& SceneDirector::keptScene() {
  activeScene();
  return *TheWorld().keptScene;
}

void SceneDirector::KeepAcrossScenes(SceneObject* object) {
  if (object == nullptr || object->lifeBlock()->target == nullptr) return;
  // The whole tree moves, not just the given object, because a scene owns its roots and a child
  // belongs to the scene of its root.
  SceneObject& root = object->root();
  Scene& kept = keptScene();
  if (root.scene() == &kept) return;
  detail::Lifecycle::AttachAsRoot(detail::Lifecycle::Detach(root), kept);
}

void SceneDirector::UnloadScene(Scene& scene) {
  World& world = TheWorld();
  if (&scene == world.keptScene.get()) throw Error("the scene of objects kept across scenes cannot be unloaded");
  if (!scene.isLoaded()) return;
  if (world.scenes.size() == 1) throw Error("cannot unload '" + scene.name() + "': it is the last loaded scene");
  detail::ReleaseHold hold;
  detail::LiveWalk batch;
  EndObjects(scene);
  // The search has to follow EndObjects: hooks may load or unload scenes, which would invalidate
  // an iterator taken earlier.
  auto found = std::find_if(world.scenes.begin(), world.scenes.end(),
                            [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (found == world.scenes.end()) return;  // a destruction hook unloaded it already
  scene.loaded_ = false;
  // Ownership moves to the graveyard, so the reference to the scene can still be used below and by
  // callers further up the stack.
  world.sceneGraveyard.push_back(std::move(*found));
  world.scenes.erase(found);
  // The longest-loaded scene takes over: with A, B and C loaded and B active, unloading B makes A
  // active.
  if (world.activeScene == &scene) world.activeScene = world.scenes.front().get();
}

void SceneDirector::RegisterScene(const std::string& name, SceneBuilder builder) {
  // Registering a name again replaces its builder; requests already queued keep the copy they
  // took.
  TheWorld().sceneBuilders[name] = std::move(builder);
}

void SceneDirector::SetSceneSource(SceneSource source) { TheWorld().sceneSource = std::move(source); }

std::shared_ptr<SceneLoadRequest> SceneDirector::BeginLoad(const std::string& name, SceneLoadMode mode) {
  World& world = TheWorld();
  // The builder is looked up at request time, so an unknown name fails in the caller and not at
  // the end of the frame.
  SceneBuilder builder = FindBuilder(world, name);
  if (!builder) throw Error("scene '" + name + "' is not available");
  auto request = std::make_shared<SceneLoadRequest>();
  request->sceneName_ = name;
  request->mode_ = mode;
  request->builder_ = std::move(builder);
  world.pendingLoads.push_back(request);
  return request;
}

Component* SceneDirector::FindActiveComponent(const std::function<bool(const Component&)>& matches) {
  for (Scene* scene : loadedScenes()) {
    if (Component* found = SearchScene(*scene, matches)) return found;
  }
  return SearchScene(keptScene(), matches);
}

void SceneDirector::ProcessLoads() {
  World& world = TheWorld();
  detail::ReleaseHold hold;
  // Loads requested by builders of this batch wait for the next frame.
  auto loads = std::move(world.pendingLoads);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before builders add
  // new requests.
  world.pendingLoads.clear();
  for (const auto& request : loads) {
    std::unique_ptr<Scene> owned = NewScene(request->sceneName_);
    Scene& scene = *owned;
    if (request->mode_ == SceneLoadMode::Single) {
      std::vector<Scene*> old = loadedScenes();
      // The new scene is added before the old ones go, since UnloadScene refuses to remove the
      // last one. It is also active by then, so roots made by the old scenes' hooks land in it.
      world.scenes.push_back(std::move(owned));
      world.activeScene = &scene;
      // A hook may already have unloaded a later entry of this list; UnloadScene returns at once
      // for such a scene.
      for (Scene* previous : old) UnloadScene(*previous);
    } else {
      world.scenes.push_back(std::move(owned));
    }
    // New roots made by the builder land in the new scene.
    Scene* before = world.activeScene;
    world.activeScene = &scene;
    // A failing builder is logged and recorded in its request, and the remaining loads of the
    // batch still run.
    try {
      request->builder_(scene);
    } catch (const std::exception& error) {
      request->error_ = error.what();
      EngineLog::Exception(error);
    } catch (...) {
      request->error_ = "unknown failure";
      EngineLog::CurrentException();
    }
    // An Additive load hands the active role back, overriding any MakeActive call by the builder.
    // If the builder unloaded the earlier scene, the role is not returned to it.
    if (request->mode_ == SceneLoadMode::Additive && before != nullptr && before->isLoaded()) {
      world.activeScene = before;
    }
    // Callers may hold the request for long; dropping the builder frees whatever it captured.
    request->builder_ = nullptr;
    request->sceneHandle_ = scene.handle();
    // A failed load counts as done too, so a task waiting on it resumes and can read the error.
    request->done_ = true;
  }
}

void SceneDirector::Reset() {
  World& world = TheWorld();
  {
    detail::ReleaseHold hold;
    detail::LiveWalk batch;
    // Hooks may make objects in scenes already emptied: repeat until all are empty.
    std::vector<Scene*> scenes;
    for (const auto& scene : world.scenes) scenes.push_back(scene.get());
    // Unlike UnloadScene, a reset also ends the objects of the kept scene.
    if (world.keptScene) scenes.push_back(world.keptScene.get());
    auto anyLeft = [&] {
      for (Scene* scene : scenes) {
        if (scene->rootCount() > 0) return true;
      }
      return false;
    };
    // EndObjects empties one scene at a time. If a hook in the second scene makes an object in the
    // first, the next round ends it.
    for (int round = 0; round < 8 && anyLeft(); ++round) {
      for (Scene* scene : scenes) EndObjects(*scene);
    }
    for (Scene* scene : scenes) {
      // Whatever is left after the last round ends without hooks, so nothing new can be made from
      // here.
      for (SceneObject* root : scene->roots()) detail::Lifecycle::KillSubtree(*root);
    }
    for (auto& scene : world.scenes) {
      scene->loaded_ = false;
      world.sceneGraveyard.push_back(std::move(scene));
    }
    world.scenes.clear();
    world.activeScene = nullptr;
    if (world.keptScene) {
      world.keptScene->loaded_ = false;
      world.sceneGraveyard.push_back(std::move(world.keptScene));
    }
  }
  world.pendingLoads.clear();
  world.sceneBuilders.clear();
  world.sceneSource = nullptr;
  EnsureScenes();
}

void SceneDirector::EnsureScenes() {
  World& world = TheWorld();
  if (world.scenes.empty()) world.scenes.push_back(NewScene(kStartSceneName));
  // Runs after the scene list is known to be non-empty, since it falls back to the first entry.
  if (world.activeScene == nullptr || !world.activeScene->isLoaded()) world.activeScene = world.scenes.front().get();
  if (!world.keptScene) world.keptScene = NewScene(kKeptSceneName);
}

std::unique_ptr<Scene> SceneDirector::NewScene(const std::string& name) {
  // Reset does not set the counter back, so a request from before it cannot match the handle of a
  // newer scene.
  return std::unique_ptr<Scene>(new Scene(name, TheWorld().nextSceneHandle++));
}

}  // namespace brio::engine
