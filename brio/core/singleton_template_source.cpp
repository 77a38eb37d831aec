/*
 * Keeps two process-wide template loaders and picks one per call by a flag, turning an unset
 * loader or a null result into brio::Error.
 */
#include <brio/core/singleton_template_source.h>

#include <brio/engine/error.h>

namespace brio {
namespace {

struct Loaders {
  SingletonTemplateSource::Loader resources;
  SingletonTemplateSource::Loader bundles;
};

// The function-local static is built on first use, so a loader can be set even while other globals
// are still being initialised.
Loaders& State() {
  static Loaders loaders;
  return loaders;
}

}  // namespace

void SingletonTemplateSource::SetResourceLoader(Loader loader) { State().resources = std::move(loader); }
void SingletonTemplateSource::SetBundleLoader(Loader loader) { State().bundles = std::move(loader); }

engine::SceneObject* SingletonTemplateSource::Load(bool resource, const std::string& path) {
  const Loader& loader = resource ? State().resources : State().bundles;
  const char* where = resource ? "built-in resources" : "bundles";
  if (!loader) throw Error(std::string(where) + " are not available: cannot load the template \"" + path + "\"");
  engine::SceneObject* clone = loader(path);
  if (clone == nullptr) throw Error("the template \"" + path + "\" could not be loaded from the " + where);
  return clone;
}

}  // namespace brio
