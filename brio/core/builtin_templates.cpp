/*
 * Creates scene objects from templates looked up by path and registers that function as the
 * resource loader of SingletonTemplateSource during static initialization. When no template is
 * found, the Error thrown tells an unset resources folder apart from a folder that lacks the file.
 */
#include <brio/core/builtin_templates.h>

#include <brio/core/singleton_template_source.h>
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/resources.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>

namespace brio {

namespace {

// The comma expression runs the registration for its side effect; the constant only gives static
// initialization something to evaluate.
const bool installed = (UseBuiltinTemplates(), true);

}  // namespace

engine::SceneObject* CloneBuiltinTemplate(const std::string& path) {
  auto templ = engine::Resources::LoadTemplate(path);
  if (templ != nullptr) return engine::Spawn(*templ);
  const std::string& folder = engine::Application::resourcesPath();
  if (folder.empty()) {
    throw Error("there is no built-in template \"" + path +
                "\": the resources folder is not set; call brio::engine::Application::set_resourcesPath(folder) "
                "(or brio::StartHost) with the Resources folder brio-build wrote before the first use of the service");
  }
  throw Error("there is no built-in template \"" + path + "\" in " + folder + " (no " + path +
              std::string(engine::kTemplateExtension) + " there); build the content with brio-build, which adds the "
              "framework's built-in resources, and set the resources folder to its OUT/Resources");
}

void UseBuiltinTemplates() { SingletonTemplateSource::SetResourceLoader(CloneBuiltinTemplate); }

}  // namespace brio
