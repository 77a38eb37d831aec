// Services whose creation descriptor names a template in the bundles are
// cloned from it through the asset service.
#include <brio/assets/sys_asset.h>
#include <brio/core/singleton_template_source.h>

namespace brio {
namespace {

engine::SceneObject* CloneBundleTemplate(const std::string& path) {
  SysAsset* assets = SysAsset::Instance();
  if (assets == nullptr) throw Error("The asset service is not available to load the template \"" + path + "\"");
  AssetWrapper* handle = assets->LoadAsset(path);
  if (handle == nullptr) throw Error("Template not found: " + path);
  engine::SceneObject* clone = handle->Clone();
  if (clone == nullptr) throw Error("Template could not be cloned: " + path);
  return clone;
}

const bool kInstalled = (SingletonTemplateSource::SetBundleLoader(&CloneBundleTemplate), true);

}  // namespace
}  // namespace brio
