#pragma once
// PropertyBlock: shader values that one renderer draws with on top of its
// material's own, set by code at run time (a clip rectangle, a tint). Values
// are named like the shader's properties ("_ClipRect").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brio::engine {

struct Float4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  bool operator==(const Float4&) const = default;
};

class PropertyBlock {
 public:
  void SetVector(std::string_view name, Float4 value);
  std::optional<Float4> GetVector(std::string_view name) const;
  bool empty() const { return vectors_.empty(); }
  void Clear() { vectors_.clear(); }

  bool operator==(const PropertyBlock&) const = default;

 private:
  std::vector<std::pair<std::string, Float4>> vectors_;
};

}  // namespace brio::engine
