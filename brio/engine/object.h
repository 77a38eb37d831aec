#pragma once
// Object: the base of everything the engine owns (scene objects, components).
//
// Every object carries a liveness block shared with every Weak link to it.
// Destruction clears the block before the memory goes away, so a link reads
// absent from then on and no code ever reaches freed memory through it.
#include <cstdint>
#include <memory>
#include <string>

namespace brio::engine {

class Object;

namespace detail {
// Shared by an object and its weak links; `target` is cleared when the
// object is destroyed.
struct LifeBlock {
  Object* target;
};
class Lifecycle;
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }
  // Unique within the process, never reused.
  int64_t instanceId() const { return instanceId_; }

  // True from the moment destruction began (its hooks are running) on.
  bool isBeingDestroyed() const { return destroying_; }
  // True once Destroy() has queued the object for the end of the frame.
  bool isDestroyRequested() const { return destroyRequested_; }

  std::shared_ptr<const detail::LifeBlock> lifeBlock() const { return life_; }

 protected:
  explicit Object(std::string name = {});

 private:
  friend class detail::Lifecycle;
  std::string name_;
  int64_t instanceId_;
  std::shared_ptr<detail::LifeBlock> life_;
  bool destroying_ = false;
  bool destroyRequested_ = false;
};

// Destroy and DestroyNow act on scene objects and components; other objects
// (loaded assets, say) end with their owner, which clears their links too.
//
// Destroys the object (a scene object with its children and components, or
// one component) at the end of the current frame; outside a frame, at the
// end of the next one. Until then it stays live. Null and dead objects are ignored.
void Destroy(Object* object);
// Destroys the object now: hooks run before this returns and every weak link
// reads absent afterwards. The memory is released once the engine is back
// outside any hook, so a caller inside a hook never touches freed memory.
//
// Order for a scene object: first every live behaviour of its subtree is
// disabled (its frame tasks stopped, then OnDisabled), then OnDestroying runs
// on every component; both passes go parent first, children in order,
// components in attach order. Every hook therefore still sees the whole
// subtree live; the links read absent once all hooks have run. While being
// destroyed, an object refuses new components, new children and moves
// (brio::Error).
void DestroyNow(Object* object);

}  // namespace brio::engine
