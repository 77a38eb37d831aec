#pragma once
// Scene: a set of root objects that is loaded and unloaded as a whole. The
// scene owns its roots (and, through them, everything below). A Scene
// reference is valid while the scene is loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brio::engine {

class SceneObject;
namespace detail {
class Lifecycle;
}

// How a scene load treats the scenes already loaded: Single replaces all of
// them (objects kept across scenes survive), Additive adds the new scene.
enum class SceneLoadMode : int32_t { Single = 0, Additive = 1 };

class Scene {
 public:
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique within the process, never reused.
  int32_t handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }

  std::size_t rootCount() const { return roots_.size(); }
  SceneObject* root(std::size_t index) const { return roots_.at(index).get(); }
  std::vector<SceneObject*> roots() const;

 private:
  friend class SceneObject;
  friend class SceneDirector;
  friend class detail::Lifecycle;
  Scene(std::string name, int32_t handle) : name_(std::move(name)), handle_(handle) {}

  std::string name_;
  int32_t handle_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace brio::engine
