#pragma once
// TemplateAsset: a template (".tmpl") loaded from a bundle, parsed once when
// it is read. Cloning it into the scene goes through AssetWrapper::Clone;
// the parsed template itself is shared and never changes.
//
// The asset service installs the decoder that turns stored template bytes
// into this type when the library is loaded.
#include <memory>
#include <string>

#include <brio/engine/content/asset.h>
#include <brio/engine/template.h>

namespace brio {

class TemplateAsset : public engine::Asset {
 public:
  TemplateAsset(std::string name, std::shared_ptr<const engine::Template> templ)
      : Asset(std::move(name), engine::AssetKind::Template), template_(std::move(templ)) {}

  const engine::Template& templ() const { return *template_; }
  // The name a clone gets by default: the file name without extension.
  std::string objectName() const;

  std::shared_ptr<engine::Asset> Clone() const override { return std::make_shared<TemplateAsset>(name(), template_); }

 private:
  std::shared_ptr<const engine::Template> template_;
};

}  // namespace brio
