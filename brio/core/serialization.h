#pragma once
// Serialization<T> and Serialization<K, V>: wrappers that let a list or a
// dictionary pass through the field serialiser (templates, data assets,
// JSON records), which writes lists but not dictionaries.
//
// Serialization<T> has one serialised field, "target", the wrapped list.
// Serialization<K, V> has the serialised fields "keys" and "values"; before
// a write it copies the dictionary into them, pair by pair in the
// dictionary's order, and after a read it builds a new dictionary from them.
//
// Both keep a list (dictionary) given to the constructor by reference, as
// the caller's own; a default-constructed wrapper owns an empty one.
#include <algorithm>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <brio/engine/error.h>
#include <brio/engine/reflect.h>

namespace brio {

template <class... Types>
class Serialization;

template <class T>
class Serialization<T> {
 public:
  Serialization() = default;
  explicit Serialization(std::vector<T>& list) : target_(&list) {}
  Serialization(const Serialization& other) : own_(other.own_), target_(other.Shared() ? other.target_ : &own_) {}
  Serialization& operator=(const Serialization& other) {
    own_ = other.own_;
    target_ = other.Shared() ? other.target_ : &own_;
    return *this;
  }

  std::vector<T>& ToList() { return *target_; }

  static void DescribeClass() {
    engine::Reflect<Serialization>(engine::DemangledName(typeid(Serialization)))
        .template FieldAt<std::vector<T>>("target", [](Serialization& self) -> std::vector<T>& { return *self.target_; });
  }

 private:
  bool Shared() const { return target_ != &own_; }

  std::vector<T> own_;
  std::vector<T>* target_ = &own_;
};

template <class K, class V>
class Serialization<K, V> {
 public:
  using Dictionary = std::unordered_map<K, V>;

  Serialization() = default;
  explicit Serialization(Dictionary& dictionary) : target_(&dictionary) {}
  Serialization(const Serialization& other)
      : keys(other.keys), values(other.values), own_(other.own_), target_(other.Shared() ? other.target_ : &own_) {}
  Serialization& operator=(const Serialization& other) {
    keys = other.keys;
    values = other.values;
    own_ = other.own_;
    target_ = other.Shared() ? other.target_ : &own_;
    return *this;
  }

  Dictionary& ToDictionary() { return *target_; }

  // Called by the serialiser before it writes the wrapper.
  void OnBeforeSerialize() {
    std::vector<K> newKeys;
    std::vector<V> newValues;
    newKeys.reserve(target_->size());
    newValues.reserve(target_->size());
    for (const auto& [key, value] : *target_) {
      newKeys.push_back(key);
      newValues.push_back(value);
    }
    keys = std::move(newKeys);
    values = std::move(newValues);
  }

  // Called by the serialiser after it has filled the wrapper: pairs up
  // keys[i] and values[i] for i below the shorter length. A repeated key
  // throws brio::Error and leaves the dictionary as it was.
  void OnAfterDeserialize() {
    size_t count = std::min(keys.size(), values.size());
    Dictionary fresh;
    fresh.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      if (!fresh.emplace(keys[i], values[i]).second) {
        throw Error("the key at position " + std::to_string(i) + " is already in the dictionary");
      }
    }
    own_ = std::move(fresh);
    target_ = &own_;
  }

  static void DescribeClass() {
    engine::Reflect<Serialization>(engine::DemangledName(typeid(Serialization)))
        .Field("keys", &Serialization::keys)
        .Field("values", &Serialization::values);
  }

  std::vector<K> keys;
  std::vector<V> values;

 private:
  bool Shared() const { return target_ != &own_; }

  Dictionary own_;
  Dictionary* target_ = &own_;
};

}  // namespace brio
