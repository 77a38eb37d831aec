#pragma once
// JSON records: objects whose fields are registered (engine/reflect.h) to
// and from compact JSON text, over nlohmann-json.
//
// Writing emits the fields in registration order, without white space, as
// UTF-8. Reading expects one JSON object; members may stand in any order,
// absent members leave their fields as they were, unknown members are
// ignored, and a member of the wrong type, a number out of range, invalid
// JSON or a body that is not an object fail with a brio::Error saying what
// was expected where.
#include <string>
#include <string_view>

#include <brio/engine/data_node.h>
#include <brio/engine/reflection.h>

namespace brio::engine {

class Json {
 public:
  template <class T>
  static std::string ToJson(const T& record) {
    T copy = record;  // the before-write hook of a record may change it
    return Write(ClassOf<T>(), &copy);
  }

  // A default T filled from `text`. `source` names the text in messages.
  template <class T>
  static T FromJson(std::string_view text, std::string_view source = "") {
    T record{};
    Read(text, ClassOf<T>(), &record, source);
    return record;
  }

  // Fills `record` from `text`; on failure `record` is left unchanged.
  template <class T>
  static void FromJsonOverwrite(std::string_view text, T& record, std::string_view source = "") {
    T copy = record;
    Read(text, ClassOf<T>(), &copy, source);
    record = std::move(copy);
  }

  static std::string Write(const ClassInfo& info, void* record);
  static void Read(std::string_view text, const ClassInfo& info, void* record, std::string_view source = "");

  // The node tree as compact JSON. References cannot be written; asset
  // paths are written as their path text; NaN and infinities have no JSON
  // form and fail.
  static std::string Dump(const DataNode& node);
  // Any JSON text as a node tree (objects keep their member order).
  static DataNode Parse(std::string_view text, std::string_view source = "");
};

}  // namespace brio::engine
