#pragma once
// Reflect<T>: registers the named members of a class, usually from the
// class's .cpp at static-initialisation time:
//
//   static const auto reflectMgrUpgrade = brio::engine::Reflect<MgrUpgrade>("MgrUpgrade")
//       .Base<Component>()
//       .Field("cdn", &MgrUpgrade::cdn)
//       .Property("root", &MgrUpgrade::root)
//       .Method("CheckUpdate", &MgrUpgrade::CheckUpdate);
//
// Fields are serialised in the order they are registered, after those of the
// base class. A class that is default-constructible and not abstract can be
// created by its registered name. A class with OnBeforeSerialize() and
// OnAfterDeserialize() members has them called around every write and read.
// Registering a member name again replaces the earlier registration, so a
// class template may register itself from a header (see ClassOf). Class
// names are unique: a second class registered under a taken name is
// reported to the engine log and cannot be found by name.
#include <any>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <brio/engine/asset_ref.h>
#include <brio/engine/error.h>
#include <brio/engine/link_codec.h>
#include <brio/engine/math_codec.h>
#include <brio/engine/reflection.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

namespace detail {

void RegisterClassName(const ClassInfo& info);

template <class Member>
void Replace(std::vector<Member>& members, Member member) {
  for (Member& existing : members) {
    if (existing.name == member.name) {
      existing = std::move(member);
      return;
    }
  }
  members.push_back(std::move(member));
}

// Argument i of a reflected call, bound to the parameter type P.
template <class P>
decltype(auto) Argument(std::vector<std::any>& args, size_t i, const std::string& method) {
  using Plain = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<Plain, std::any>) {
    return (args[i]);
  } else {
    Plain* value = std::any_cast<Plain>(&args[i]);
    if (value == nullptr) {
      throw Error("argument " + std::to_string(i + 1) + " of " + method + ": expected " + DemangledName(typeid(Plain)) +
                  ", got " + (args[i].has_value() ? DemangledName(args[i].type()) : std::string("nothing")));
    }
    return static_cast<std::add_lvalue_reference_t<Plain>>(*value);
  }
}

template <class R, class Call, class... Params, size_t... I>
std::any CallWith(Call&& call, std::vector<std::any>& args, const std::string& method, std::index_sequence<I...>) {
  if (args.size() != sizeof...(Params)) {
    throw Error(method + " takes " + std::to_string(sizeof...(Params)) + " argument(s), got " +
                std::to_string(args.size()));
  }
  if constexpr (std::is_void_v<R>) {
    call(Argument<Params>(args, I, method)...);
    return {};
  } else {
    return std::any(std::remove_cvref_t<R>(call(Argument<Params>(args, I, method)...)));
  }
}

template <class T>
std::any Boxed(T&& value) {
  return std::any(std::remove_cvref_t<T>(std::forward<T>(value)));
}

}  // namespace detail

template <class T>
class Reflect {
 public:
  explicit Reflect(std::string name) : info_(ClassFor(typeid(T))) {
    if (info_.name_.empty()) {
      info_.name_ = std::move(name);
      detail::RegisterClassName(info_);
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info_.new_ = [] { return static_cast<void*>(new T()); };
      info_.delete_ = [](void* object) { delete static_cast<T*>(object); };
    }
    if constexpr (requires(T& t) { t.OnBeforeSerialize(); }) {
      info_.beforeSerialize_ = [](void* object) { static_cast<T*>(object)->OnBeforeSerialize(); };
    }
    if constexpr (requires(T& t) { t.OnAfterDeserialize(); }) {
      info_.afterDeserialize_ = [](void* object) { static_cast<T*>(object)->OnAfterDeserialize(); };
    }
  }

  // Members registered for B are members of T too.
  template <class B>
  Reflect& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    info_.base_ = &ClassFor(typeid(B));
    info_.toBase_ = [](void* object) { return static_cast<void*>(static_cast<B*>(static_cast<T*>(object))); };
    return *this;
  }

  // A data member (of T or of a base class of T).
  template <class M, class C>
  Reflect& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return FieldAt<M>(std::move(name), [member](T& object) -> M& { return object.*member; });
  }

  // A field reached through a function returning a reference to it, for
  // values that a class keeps indirectly.
  template <class M, class Access>
  Reflect& FieldAt(std::string name, Access access) {
    FieldInfo field;
    field.name = std::move(name);
    field.type = typeid(M);
    field.address = [access](void* object) -> void* { return &access(*static_cast<T*>(object)); };
    field.get_ = [access](void* object) { return std::any(access(*static_cast<T*>(object))); };
    field.set_ = [access](void* object, const std::any& value) {
      const M* typed = std::any_cast<M>(&value);
      if constexpr (std::is_copy_assignable_v<M>) {
        if (typed == nullptr) return false;
        access(*static_cast<T*>(object)) = *typed;
        return true;
      } else {
        return false;
      }
    };
    field.codec = CodecFor<M>();
    detail::Replace(info_.fields_, std::move(field));
    return *this;
  }

  // A read-only property: getter is a const member function.
  template <class R, class C>
  Reflect& Property(std::string name, R (C::*getter)() const) {
    static_assert(std::is_base_of_v<C, T>);
    detail::Replace(info_.properties_, MakeProperty<R>(std::move(name), getter));
    return *this;
  }

  // A property with a setter taking its value type.
  template <class R, class C, class V, class D>
  Reflect& Property(std::string name, R (C::*getter)() const, void (D::*setter)(V)) {
    static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<D, T>);
    using Value = std::remove_cvref_t<R>;
    static_assert(std::is_same_v<Value, std::remove_cvref_t<V>>, "getter and setter must agree on the type");
    PropertyInfo property = MakeProperty<R>(std::move(name), getter);
    property.set_ = [setter](void* object, const std::any& value) {
      const Value* typed = std::any_cast<Value>(&value);
      if (typed == nullptr) return false;
      (static_cast<T*>(object)->*setter)(*typed);
      return true;
    };
    detail::Replace(info_.properties_, std::move(property));
    return *this;
  }

  template <class R, class C, class... Params>
  Reflect& Method(std::string name, R (C::*method)(Params...)) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, Params...>(std::move(name), false, [method](void* object) {
      return [object, method](auto&&... args) -> R {
        return (static_cast<T*>(object)->*method)(std::forward<decltype(args)>(args)...);
      };
    });
  }

  template <class R, class C, class... Params>
  Reflect& Method(std::string name, R (C::*method)(Params...) const) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, Params...>(std::move(name), false, [method](void* object) {
      return [object, method](auto&&... args) -> R {
        return (static_cast<const T*>(object)->*method)(std::forward<decltype(args)>(args)...);
      };
    });
  }

  // A static member function (called without an object).
  template <class R, class... Params>
  Reflect& Method(std::string name, R (*function)(Params...)) {
    return AddMethod<R, Params...>(std::move(name), true, [function](void*) {
      return [function](auto&&... args) -> R { return function(std::forward<decltype(args)>(args)...); };
    });
  }

 private:
  template <class R, class C>
  static PropertyInfo MakeProperty(std::string name, R (C::*getter)() const) {
    PropertyInfo property;
    property.name = std::move(name);
    property.type = typeid(std::remove_cvref_t<R>);
    property.get_ = [getter](void* object) { return detail::Boxed((static_cast<const T*>(object)->*getter)()); };
    using Value = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<Value>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<Value>>;
      if constexpr (std::is_base_of_v<Object, Pointee>) {
        property.getObject_ = [getter](void* object) -> Object* {
          return const_cast<Pointee*>((static_cast<const T*>(object)->*getter)());
        };
      }
    }
    return property;
  }

  template <class R, class... Params, class Bind>
  Reflect& AddMethod(std::string name, bool isStatic, Bind bind) {
    MethodInfo method;
    method.arity = sizeof...(Params);
    method.isStatic = isStatic;
    std::string label = info_.name_ + "." + name;
    method.name = std::move(name);
    method.invoke_ = [bind, label](void* object, std::vector<std::any>& args) {
      return detail::CallWith<R, decltype(bind(object)), Params...>(bind(object), args, label,
                                                                     std::index_sequence_for<Params...>{});
    };
    detail::Replace(info_.methods_, std::move(method));
    return *this;
  }

  ClassInfo& info_;
};

}  // namespace brio::engine
