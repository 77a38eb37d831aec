#pragma once
// Process-wide ids for the names that shaders and the render code share:
// shader properties ("_MainTex"), shader pass names ("UniversalForward")
// and keywords ("_SHADOWS_SOFT"). An id is taken once and compared as an
// integer from then on; the same name always gives the same id within a
// process. Each kind counts on its own, from 0. Safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace brio::engine {

class ShaderProperty {
 public:
  static int32_t ToId(std::string_view name);
  static const std::string& NameOf(int32_t id);
};

class ShaderPassName {
 public:
  static int32_t ToId(std::string_view name);
  static const std::string& NameOf(int32_t id);
};

class ShaderKeyword {
 public:
  static int32_t ToId(std::string_view name);
  static const std::string& NameOf(int32_t id);
};

}  // namespace brio::engine
