#pragma once
// ReflectionKit: member access by name on any object whose class registered
// its members (engine/reflect.h). Views bind fields by name with it and
// windows call their hooks by name. The target's own (most derived)
// registered class is searched, then the classes above it.
//
// Nothing here throws: a missing member or a value of another type gives the
// empty value; a failing method call is logged as an exception.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <brio/engine/reflection.h>

namespace brio {

class ReflectionKit {
 public:
  // The member search covers public and non-public, instance and static members.
  static constexpr int32_t InstanceBindFlags = 60;

  // The field's value as T; T{} when there is no such field or it is not of
  // type T. GetField<std::any> returns the boxed value of any field.
  template <class T, class Target>
  static T GetField(Target* target, std::string_view name) {
    return Get<T>(Find(target, name, &engine::ClassInfo::FindField));
  }

  // Stores `value` when the field exists and is of type T (a C string counts
  // as std::string); otherwise does nothing.
  template <class T, class Target>
  static void SetField(Target* target, std::string_view name, T value) {
    Set(Find(target, name, &engine::ClassInfo::FindField), std::move(value));
  }

  template <class T, class Target>
  static T GetProperty(Target* target, std::string_view name) {
    return Get<T>(Find(target, name, &engine::ClassInfo::FindProperty));
  }

  // Stores `value` through the setter when the property exists, is writable
  // and is of type T; otherwise does nothing.
  template <class T, class Target>
  static void SetProperty(Target* target, std::string_view name, T value) {
    Set(Find(target, name, &engine::ClassInfo::FindProperty), std::move(value));
  }

  template <class Target>
  static void ForeachField(Target* target, const std::function<void(const engine::FieldInfo&)>& callback) {
    auto [info, object] = engine::ClassOfObject(target);
    if (info != nullptr) info->ForeachField(object, [&](const engine::FieldInfo& field, void*) { callback(field); });
  }

  template <class Target>
  static void ForeachProperty(Target* target, const std::function<void(const engine::PropertyInfo&)>& callback) {
    auto [info, object] = engine::ClassOfObject(target);
    if (info != nullptr) {
      info->ForeachProperty(object, [&](const engine::PropertyInfo& property, void*) { callback(property); });
    }
  }

  template <class Target>
  static bool HasMethod(Target* target, std::string_view name) {
    auto [info, object] = engine::ClassOfObject(target);
    return info != nullptr && info->HasMethod(name);
  }

  // False when there is no such method. Otherwise calls it and returns true,
  // also when the call fails (wrong arguments, or the method throws): the
  // failure is logged as an exception.
  template <class Target>
  static bool Invoke(Target* target, std::string_view name, std::vector<std::any> args = {}) {
    auto [info, object] = engine::ClassOfObject(target);
    return InvokeOn(info, object, name, args, nullptr);
  }

  // The method's result; empty when there is no such method, it returns
  // nothing, or it failed (logged as for Invoke).
  template <class Target>
  static std::any Call(Target* target, std::string_view name, std::vector<std::any> args = {}) {
    auto [info, object] = engine::ClassOfObject(target);
    std::any result;
    InvokeOn(info, object, name, args, &result);
    return result;
  }

 private:
  static bool InvokeOn(const engine::ClassInfo* info, void* object, std::string_view name,
                       std::vector<std::any>& args, std::any* result);

  // The member of that name of the target's class (empty when none).
  template <class Target, class Member>
  static engine::ClassInfo::Found<Member> Find(Target* target, std::string_view name,
                                               engine::ClassInfo::Found<Member> (engine::ClassInfo::*find)(
                                                   void*, std::string_view) const) {
    auto [info, object] = engine::ClassOfObject(target);
    return info != nullptr ? (info->*find)(object, name) : engine::ClassInfo::Found<Member>{};
  }
  template <class T, class Member>
  static T Get(const engine::ClassInfo::Found<Member>& found) {
    return found ? Unbox<T>(found.member->Get(found.object)) : T{};
  }
  template <class T, class Member>
  static void Set(const engine::ClassInfo::Found<Member>& found, T value) {
    if (found) found.member->Set(found.object, Box(std::move(value)));
  }

  template <class T>
  static T Unbox(std::any value) {
    if constexpr (std::is_same_v<T, std::any>) {
      return value;
    } else {
      T* typed = std::any_cast<T>(&value);
      return typed ? std::move(*typed) : T{};
    }
  }
  template <class T>
  static std::any Box(T value) {
    if constexpr (std::is_same_v<T, std::any>) {
      return value;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
      return std::any(std::string(value != nullptr ? value : ""));
    } else {
      return std::any(std::move(value));
    }
  }
};

}  // namespace brio
