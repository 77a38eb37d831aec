#pragma once
// The field serialiser: how the value of a registered field becomes a
// DataNode and back. Codec<T> knows one C++ type; the serialiser finds a
// field's codec when the field is registered (engine/reflect.h) and calls it
// through the type-erased ValueCodec.
//
// Built in: bool, integers (range-checked), floating point, enumerations
// (as their number), std::string, std::vector of any serialisable type, and
// records: class types whose fields are registered. Other headers add
// codecs next to their types (asset paths, links to scene objects, vectors
// and colours). Reading never guesses: a node of the wrong kind or out of
// range fails with a brio::Error that names the place and the field.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <brio/engine/data_node.h>
#include <brio/engine/error.h>
#include <brio/engine/reflection.h>

namespace brio::engine {

// What a read needs besides the node: where the text came from (for
// messages) and how references of the same hierarchy resolve.
class ReadContext {
 public:
  explicit ReadContext(std::string source = "") : source_(std::move(source)) {}

  const std::string& source() const { return source_; }

  // Throws a brio::Error "<source>:<line>:<column>: <field path>: <what>"
  // (parts that are unknown are left out).
  [[noreturn]] void Fail(const DataNode& at, std::string_view what) const;
  // "expected <expected>, found <what the node is>".
  [[noreturn]] void Expected(const DataNode& at, std::string_view expected) const;

  // The field path shown in messages ("settings.items[2]").
  void Enter(std::string step) { path_.push_back(std::move(step)); }
  void Leave() { path_.pop_back(); }

  // Set by whoever reads a hierarchy: the live target of an anchor (a
  // SceneObject* or a Component*), or an empty std::any when the anchor is
  // unknown. Unset outside a hierarchy: references then fail to read.
  std::function<std::any(const std::string& anchor)> resolve;

 private:
  std::string source_;
  std::vector<std::string> path_;
};

// What a write needs: how to name a live target inside the hierarchy being
// written. anchorOf answers nullopt for a target outside it; such a target
// is kept as an external link when allowExternal is set (cloning), and is an
// error otherwise.
struct WriteContext {
  std::function<std::optional<std::string>(const std::any& target)> anchorOf;
  bool allowExternal = false;
};

class ValueCodec {
 public:
  virtual ~ValueCodec() = default;
  // `value` points at an object of the codec's type. Writing may run a
  // record's before-write hook, so it takes a mutable value.
  virtual DataNode Write(void* value, WriteContext& context) const = 0;
  virtual void Read(const DataNode& node, void* value, ReadContext& context) const = 0;
};

// Writes (reads) the registered, serialisable fields of `object`, an object
// of class `info`, in registration order (base classes first). Reading fills
// the members present in the record and leaves the others as they are;
// members the class does not know are ignored. Runs the class's hooks.
DataNode WriteFields(const ClassInfo& info, void* object, WriteContext& context);
void ReadFields(const ClassInfo& info, void* object, const DataNode& record, ReadContext& context);

// The primary template serves records; specialisations below and in other
// headers serve everything else.
template <class T, class Enable = void>
struct Codec {
  static DataNode Write(T& value, WriteContext& context) {
    return WriteFields(ClassOf<T>(), &value, context);
  }
  static void Read(const DataNode& node, T& value, ReadContext& context) {
    ReadFields(ClassOf<T>(), &value, node, context);
  }
};

// Whether a field of type T is written by the serialiser. Class types count
// as records; writing one whose fields were never registered is an error.
template <class T>
struct IsSerialisable
    : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                         (std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>)> {};
template <class E, class Allocator>
struct IsSerialisable<std::vector<E, Allocator>> : IsSerialisable<E> {};
template <class T>
concept Serialisable = IsSerialisable<T>::value;

template <>
struct Codec<bool> {
  static DataNode Write(bool& value, WriteContext&) { return DataNode::Bool(value); }
  static void Read(const DataNode& node, bool& value, ReadContext& context) {
    if (node.kind() != DataNode::Kind::Bool) context.Expected(node, "a boolean");
    value = node.AsBool();
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static DataNode Write(T& value, WriteContext&) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(int64_t)) {
      if (value > static_cast<T>(std::numeric_limits<int64_t>::max())) {
        throw Error("the integer " + std::to_string(value) + " is too large to store");
      }
    }
    return DataNode::Integer(static_cast<int64_t>(value));
  }
  static void Read(const DataNode& node, T& value, ReadContext& context) {
    if (node.kind() != DataNode::Kind::Integer) context.Expected(node, "an integer");
    int64_t number = node.AsInteger();
    bool fits;
    if constexpr (std::is_unsigned_v<T>) {
      fits = number >= 0 && static_cast<uint64_t>(number) <= std::numeric_limits<T>::max();
    } else {
      fits = number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
    }
    if (!fits) {
      context.Fail(node, "the integer " + std::to_string(number) + " is out of range for " + DemangledName(typeid(T)));
    }
    value = static_cast<T>(number);
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static DataNode Write(T& value, WriteContext&) { return DataNode::Float(static_cast<double>(value)); }
  static void Read(const DataNode& node, T& value, ReadContext& context) {
    if (node.kind() != DataNode::Kind::Float && node.kind() != DataNode::Kind::Integer) {
      context.Expected(node, "a number");
    }
    value = static_cast<T>(node.AsNumber());
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Number = std::underlying_type_t<T>;
  static DataNode Write(T& value, WriteContext& context) {
    Number number = static_cast<Number>(value);
    return Codec<Number>::Write(number, context);
  }
  static void Read(const DataNode& node, T& value, ReadContext& context) {
    Number number{};
    Codec<Number>::Read(node, number, context);
    value = static_cast<T>(number);
  }
};

template <>
struct Codec<std::string> {
  static DataNode Write(std::string& value, WriteContext&) { return DataNode::String(value); }
  static void Read(const DataNode& node, std::string& value, ReadContext& context) {
    if (node.kind() != DataNode::Kind::String) context.Expected(node, "a text");
    value = node.AsString();
  }
};

template <class E, class Allocator>
struct Codec<std::vector<E, Allocator>> {
  static DataNode Write(std::vector<E, Allocator>& items, WriteContext& context) {
    DataNode::List nodes;
    nodes.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      E item = items[i];  // a copy also serves std::vector<bool>
      nodes.push_back(Codec<E>::Write(item, context));
    }
    return DataNode::MakeList(std::move(nodes));
  }
  // Builds the new list aside, so a bad element leaves the field unchanged.
  static void Read(const DataNode& node, std::vector<E, Allocator>& items, ReadContext& context) {
    if (node.kind() != DataNode::Kind::List) context.Expected(node, "a list");
    std::vector<E, Allocator> read;
    read.reserve(node.AsList().size());
    for (const DataNode& element : node.AsList()) {
      context.Enter("[" + std::to_string(read.size()) + "]");
      E item{};
      Codec<E>::Read(element, item, context);
      read.push_back(std::move(item));
      context.Leave();
    }
    items = std::move(read);
  }
};

namespace detail {

template <class T>
class CodecAdapter final : public ValueCodec {
 public:
  DataNode Write(void* value, WriteContext& context) const override {
    return Codec<T>::Write(*static_cast<T*>(value), context);
  }
  void Read(const DataNode& node, void* value, ReadContext& context) const override {
    Codec<T>::Read(node, *static_cast<T*>(value), context);
  }
};

}  // namespace detail

// The codec of T, or null when T has no serialised form.
template <class T>
const ValueCodec* CodecFor() {
  if constexpr (Serialisable<T>) {
    static const detail::CodecAdapter<T> codec;
    return &codec;
  } else {
    return nullptr;
  }
}

}  // namespace brio::engine
