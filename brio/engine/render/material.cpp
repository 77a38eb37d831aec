/*
 * Holds a material's shader and its keyword ids, kept sorted and without duplicates so that
 * lookups can use binary search. Real changes raise a version number by which users can notice
 * them.
 */
#include <brio/engine/render/material.h>

#include <algorithm>

namespace brio::engine {

Material::Material(std::shared_ptr<Shader> shader) { set_shader(std::move(shader)); }

void Material::set_shader(std::shared_ptr<Shader> shader) {
  shader_ = shader ? std::move(shader) : Shader::ErrorShader();
  ++keywordVersion_;
}

void Material::EnableKeyword(std::string_view keyword) {
  int32_t id = ShaderKeyword::ToId(keyword);
  auto at = std::lower_bound(keywords_.begin(), keywords_.end(), id);
  // An enabled keyword returns early, so repeated calls leave the version alone.
  if (at != keywords_.end() && *at == id) return;
  // Inserting at the lower bound keeps the order.
  keywords_.insert(at, id);
  ++keywordVersion_;
}

void Material::DisableKeyword(std::string_view keyword) {
  int32_t id = ShaderKeyword::ToId(keyword);
  auto at = std::lower_bound(keywords_.begin(), keywords_.end(), id);
  if (at == keywords_.end() || *at != id) return;
  keywords_.erase(at);
  ++keywordVersion_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::binary_search(keywords_.begin(), keywords_.end(), ShaderKeyword::ToId(keyword));
}

}  // namespace brio::engine
