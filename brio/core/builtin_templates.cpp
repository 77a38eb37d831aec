#include <brio/core/builtin_templates.h>

#include <brio/core/singleton_template_source.h>
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/spawn.h>
#include <brio/engine/resources.h>

namespace brio {

namespace {

const bool installed = (UseBuiltinTemplates(), true);

}  // namespace

engine::SceneObject* CloneBuiltinTemplate(const std::string& path) {
  auto templ = engine::Resources::LoadTemplate(path);
  if (templ == nullptr) {
    throw Error("there is no built-in template \"" + path + "\" in " + engine::Application::resourcesPath());
  }
  return engine::Spawn(*templ);
}

void UseBuiltinTemplates() { SingletonTemplateSource::SetResourceLoader(CloneBuiltinTemplate); }

}  // namespace brio
