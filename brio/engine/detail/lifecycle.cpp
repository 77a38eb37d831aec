/*
 * Takes scene objects and their components through creation, activation and destruction, and
 * maintains the owning links of the object tree. A change of active state enters at Propagate,
 * which walks down the tree while CreateIfReady and Refresh bring each component in line with its
 * flags. Destruction runs the disabling and destroying hooks, clears the life_ targets with Kill
 * and parks the owning pointers in a graveyard, which the outermost ReleaseHold empties. The list
 * of live behaviours may contain null gaps, and a LiveWalk keeps it from being compacted while it
 * is walked.
 */
#include <algorithm>
#include <array>

#include <brio/engine/detail/task_scheduler.h>
#include <brio/engine/detail/world.h>
#include <brio/engine/error.h>

namespace brio::engine::detail {
namespace {

// Lists a parent before its children, which gives DestroyObject its parent-first order.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  if (object.isBeingDestroyed()) return;  // an outer destruction owns that part
  out.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) CollectSubtree(*object.child(i), out);
}

// A copy, because the hooks called during the walk may add or remove components.
std::vector<Component*> ComponentsOf(const SceneObject& object) {
  std::vector<Component*> components;
  components.reserve(object.componentCount());
  for (std::size_t i = 0; i < object.componentCount(); ++i) components.push_back(object.component(i));
  return components;
}

// A copy of an object's components or children for a walk whose hooks may
// change the list, on the stack for up to eight: activation walks every
// object of a subtree each time it is shown or hidden, and pooled objects
// are shown and hidden all the time without allocating.
template <class T>
class Snapshot {
 public:
  // All pointers are fetched before the walk begins. Eight items stay in inline_; with nine, all
  // nine go to heap_, so begin() always has one contiguous range.
  template <class Get>
  Snapshot(std::size_t count, Get get) : count_(count) {
    if (count > kInline) heap_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (count > kInline) {
        heap_.push_back(get(i));
      } else {
        inline_[i] = get(i);
      }
    }
  }
  T* const* begin() const { return count_ > kInline ? heap_.data() : inline_.data(); }
  T* const* end() const { return begin() + count_; }

 private:
  static constexpr std::size_t kInline = 8;
  std::array<T*, kInline> inline_{};
  std::vector<T*> heap_;
  std::size_t count_;
};

// The index is both the behaviour's place in world.live and the sign that it is live: Refresh
// takes a negative index to mean not live.
void AddLive(Behaviour& behaviour, int32_t& index) {
  World& world = TheWorld();
  index = static_cast<int32_t>(world.live.size());
  world.live.push_back(&behaviour);
}

// Leaves a gap at the behaviour's place; compaction closes it.
void RemoveLive(int32_t& index) {
  World& world = TheWorld();
  world.live[static_cast<std::size_t>(index)] = nullptr;
  index = -1;
  ++world.liveGaps;
  Lifecycle::CompactLive();
}

}  // namespace

World& TheWorld() {
  static World* world = new World();  // never destroyed: objects may outlive static destruction
  return *world;
}

ReleaseHold::ReleaseHold() { ++TheWorld().holds; }

ReleaseHold::~ReleaseHold() {
  World& world = TheWorld();
  // Only the outermost hold frees; inner ones just count down, so objects destroyed inside a hook
  // stay allocated until the code around it is finished with them.
  if (world.holds > 1) {
    --world.holds;
    return;
  }
  // Freeing runs destructors, which may destroy more; keep the hold meanwhile.
  while (!world.graveyard.empty() || !world.sceneGraveyard.empty()) {
    // Both lists are moved out before anything is freed, since the destructors may append to the
    // graveyards. The loop then picks up what they added.
    auto objects = std::move(world.graveyard);
    auto scenes = std::move(world.sceneGraveyard);
    world.graveyard.clear();
    world.sceneGraveyard.clear();
    objects.clear();
    scenes.clear();
  }
  --world.holds;
}

LiveWalk::LiveWalk() { ++TheWorld().liveWalks; }

LiveWalk::~LiveWalk() {
  if (--TheWorld().liveWalks == 0) Lifecycle::CompactLive();
}

void Lifecycle::CompactLive() {
  World& world = TheWorld();
  // Waits until at least half the list is gaps, so that renumbering is not paid for on each
  // removal. Of 10 entries, 4 gaps stay (8 < 10), while 5 gaps are closed.
  if (world.liveWalks > 0 || world.liveGaps == 0 || world.liveGaps * 2 < world.live.size()) return;
  std::erase(world.live, nullptr);
  for (std::size_t i = 0; i < world.live.size(); ++i) world.live[i]->liveIndex_ = static_cast<int32_t>(i);
  world.liveGaps = 0;
}

void Lifecycle::CreateIfReady(Component& component) {
  if (component.created_ || component.destroying_ || !component.owner_->activeInTree_) return;
  // Set before the hook, so that a hook which activates or refreshes its own object cannot cause a
  // second OnCreate.
  component.created_ = true;
  Guarded([&] { component.OnCreate(); });
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) Refresh(*behaviour);
}

void Lifecycle::Refresh(Behaviour& behaviour) {
  // Kill has cleared the target of a dead behaviour; it must not enter the live list again.
  if (behaviour.life_->target == nullptr) return;
  bool shouldLive = behaviour.created_ && behaviour.enabled_ && !behaviour.destroying_ &&
                    behaviour.owner_->activeInTree_;
  bool lives = behaviour.liveIndex_ >= 0;
  if (shouldLive == lives) return;
  if (shouldLive) {
    // The live list changes before the hook runs, so a Refresh from inside OnEnabled compares
    // against the new state and does not repeat the step.
    AddLive(behaviour, behaviour.liveIndex_);
    Guarded([&] { behaviour.OnEnabled(); });
  } else {
    RemoveLive(behaviour.liveIndex_);
    TaskScheduler::StopAll(behaviour);
    Guarded([&] { behaviour.OnDisabled(); });
  }
}

void Lifecycle::Propagate(SceneObject& object) {
  bool active = object.ownActive_ && (object.parent_ == nullptr || object.parent_->activeInTree_);
  // An unchanged object ends the descent: its descendants depend on it only through activeInTree_,
  // so theirs cannot have changed either.
  if (active == object.activeInTree_) return;
  // Stored before the components and children are visited, because both read this flag to work out
  // their own state.
  object.activeInTree_ = active;
  const Snapshot<Component> components(object.componentCount(), [&](std::size_t i) { return object.component(i); });
  for (Component* component : components) {
    // A hook may have changed the state again; follow the current state.
    if (component->owner_ != &object || object.activeInTree_ != active) break;
    if (!component->created_) {
      CreateIfReady(*component);
    } else if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
      Refresh(*behaviour);
    }
  }
  const Snapshot<SceneObject> children(object.childCount(), [&](std::size_t i) { return object.child(i); });
  for (SceneObject* child : children) {
    // A child that a hook has moved elsewhere is left to its new parent.
    if (child->parent_ == &object) Propagate(*child);
  }
}

void Lifecycle::DestroyObject(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* node : subtree) {
    // Marked before any hook runs. Refresh then finds that the behaviours should no longer live,
    // RequestDestroy ignores these objects, and a nested destruction skips them in CollectSubtree.
    node->destroying_ = true;
    for (auto& component : node->components_) component->destroying_ = true;
  }
  // Disable everything first (parent first), then run the destruction hooks
  // (parent first again): every destruction hook sees the whole subtree live.
  for (SceneObject* node : subtree) {
    for (Component* component : ComponentsOf(*node)) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) Refresh(*behaviour);
    }
  }
  for (SceneObject* node : subtree) {
    for (Component* component : ComponentsOf(*node)) {
      // A component whose object was never active had no OnCreate and therefore gets no
      // OnDestroying.
      if (component->created_) Guarded([&] { component->OnDestroying(); });
    }
  }
  for (SceneObject* node : subtree) {
    for (auto& component : node->components_) Kill(*component);
    Kill(*node);
  }
  // Only the top object is detached. Its descendants stay owned by it and are freed along with it.
  TheWorld().graveyard.push_back(Detach(object));
}

void Lifecycle::DestroyComponent(Component& component) {
  component.destroying_ = true;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) Refresh(*behaviour);
  if (component.created_) Guarded([&] { component.OnDestroying(); });
  Kill(component);
  auto& components = component.owner_->components_;
  // Searched after the hooks, which may have changed the component list.
  auto found = std::find_if(components.begin(), components.end(),
                            [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (found != components.end()) {
    TheWorld().graveyard.push_back(std::move(*found));
    components.erase(found);
  }
}

// Ends an object without calling its hooks. A behaviour still in the live list is taken out here,
// so that the list keeps no pointer to a dead one.
void Lifecycle::Kill(Object& object) {
  if (auto* behaviour = dynamic_cast<Behaviour*>(&object)) {
    if (behaviour->liveIndex_ >= 0) RemoveLive(behaviour->liveIndex_);
    TaskScheduler::StopAll(*behaviour);
  }
  object.destroying_ = true;
  object.life_->target = nullptr;
}

// Unlike DestroyObject this calls neither OnDisabled nor OnDestroying, and it moves no ownership.
void Lifecycle::KillSubtree(SceneObject& object) {
  for (auto& child : object.children_) KillSubtree(*child);
  for (auto& component : object.components_) Kill(*component);
  Kill(object);
}

void Lifecycle::Start(Behaviour& behaviour) {
  behaviour.started_ = true;
  Guarded([&] { behaviour.OnStart(); });
}
void Lifecycle::Update(Behaviour& behaviour) {
  Guarded([&] { behaviour.OnUpdate(); });
}
void Lifecycle::LateUpdate(Behaviour& behaviour) {
  Guarded([&] { behaviour.OnLateUpdate(); });
}
void Lifecycle::Quit(Behaviour& behaviour) {
  Guarded([&] { behaviour.OnQuit(); });
}

// Only queues the object. The flag keeps repeated requests from queueing it twice.
void Lifecycle::RequestDestroy(Object& object) {
  if (object.destroyRequested_ || object.destroying_) return;
  object.destroyRequested_ = true;
  TheWorld().destroyQueue.emplace_back(&object);
}

// Hands the owning pointer to the caller, who must attach or keep it, or the object is freed. The
// links change only after the owner was found, so a throw leaves them as they were.
std::unique_ptr<SceneObject> Lifecycle::Detach(SceneObject& object) {
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& owners) {
    auto found = std::find_if(owners.begin(), owners.end(),
                              [&](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
    if (found == owners.end()) throw Error("scene object '" + object.name() + "' is not where its links say");
    std::unique_ptr<SceneObject> owned = std::move(*found);
    owners.erase(found);
    return owned;
  };
  std::unique_ptr<SceneObject> owned;
  if (object.parent_ != nullptr) {
    owned = take(object.parent_->children_);
    // Read through the parent before that link is cut, so the detached object still knows its
    // scene.
    object.scene_ = object.parent_->scene();
    object.parent_ = nullptr;
  } else {
    owned = take(object.scene_->roots_);
  }
  return owned;
}

void Lifecycle::AttachAsRoot(std::unique_ptr<SceneObject> object, Scene& scene) {
  object->parent_ = nullptr;
  object->scene_ = &scene;
  scene.roots_.push_back(std::move(object));
}

void Lifecycle::AttachAsChild(std::unique_ptr<SceneObject> object, SceneObject& parent) {
  object->parent_ = &parent;
  // A child stores no scene of its own; Detach fetches it from the parent when needed.
  object->scene_ = nullptr;
  parent.children_.push_back(std::move(object));
}

}  // namespace brio::engine::detail
