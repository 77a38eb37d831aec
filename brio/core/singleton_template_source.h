#pragma once
// SingletonTemplateSource: where services created from a template object get
// their clone. Two loaders are plugged in by the parts that own the content:
// one for the application's built-in resources, one for the bundles. Each
// takes the template's path and returns the clone, placed in the active
// scene, or throws brio::Error.
#include <functional>
#include <string>

namespace brio::engine {
class SceneObject;
}

namespace brio {

class SingletonTemplateSource {
 public:
  using Loader = std::function<engine::SceneObject*(const std::string& path)>;

  static void SetResourceLoader(Loader loader);
  static void SetBundleLoader(Loader loader);

  // The clone of the template at `path`, from the built-in resources when
  // `resource` is true, else from the bundles. brio::Error when that loader
  // is not set, when it fails, or when it returns no object.
  static engine::SceneObject* Load(bool resource, const std::string& path);
};

}  // namespace brio
