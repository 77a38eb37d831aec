#pragma once
// ShaderProperties: named shader values (by property id, engine/render/
// shader_ids.h): floats, vectors, matrices, arrays of vectors and matrices,
// and textures. Materials keep one set, the device keeps the global set
// that every shader sees where its material sets nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/vector4.h>
#include <brio/engine/render/gpu_texture.h>

namespace brio::engine {

using ShaderValue =
    std::variant<float, Vector4, Matrix4, std::vector<Vector4>, std::vector<Matrix4>, std::shared_ptr<GpuTexture>>;

class ShaderProperties {
 public:
  void SetFloat(int32_t id, float value) { Set(id, value); }
  void SetVector(int32_t id, Vector4 value) { Set(id, value); }
  void SetColor(int32_t id, Color c) { Set(id, Vector4{c.r, c.g, c.b, c.a}); }
  void SetMatrix(int32_t id, const Matrix4& value) { Set(id, value); }
  void SetVectorArray(int32_t id, std::vector<Vector4> values) { Set(id, std::move(values)); }
  void SetMatrixArray(int32_t id, std::vector<Matrix4> values) { Set(id, std::move(values)); }
  void SetTexture(int32_t id, std::shared_ptr<GpuTexture> texture) { Set(id, std::move(texture)); }
  void Remove(int32_t id) {
    if (values_.erase(id) != 0) ++version_;
  }
  void Clear() {
    values_.clear();
    ++version_;
  }

  const ShaderValue* Find(int32_t id) const {
    auto found = values_.find(id);
    return found != values_.end() ? &found->second : nullptr;
  }
  template <class T>
  const T* Get(int32_t id) const {
    const ShaderValue* value = Find(id);
    return value != nullptr ? std::get_if<T>(value) : nullptr;
  }
  // Changes with every set, so that draw code can tell what it uploaded is stale.
  uint64_t version() const { return version_; }

 private:
  void Set(int32_t id, ShaderValue value) {
    values_[id] = std::move(value);
    ++version_;
  }

  std::unordered_map<int32_t, ShaderValue> values_;
  uint64_t version_ = 0;
};

}  // namespace brio::engine
