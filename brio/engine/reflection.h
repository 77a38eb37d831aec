#pragma once
// Named members. Every registered class has one table (per process) of
// named fields, properties and methods, found by name at run time, with
// typed access through std::any. A class inherits the members registered for
// its base class. Classes are registered with the builder in
// engine/reflect.h; this header is what readers of the tables need.
//
// Member access takes the address of an object of the class the table
// belongs to (use ClassOfObject to get both from a typed pointer).
// Registration happens at static-initialisation time or on the main thread
// before first use; lookups are read-only and safe from any thread after that.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

namespace brio::engine {

class Object;
class ValueCodec;

// The readable name of a C++ type ("brio::Version", "int"), for messages.
std::string DemangledName(const std::type_info& type);

struct FieldInfo {
  std::string name;
  std::type_index type = typeid(void);
  // The field inside an object of the class that registered it.
  std::function<void*(void* object)> address;
  // How the serialiser writes and reads the field; null when its type has no
  // serialised form (the field is then reachable by name only).
  const ValueCodec* codec = nullptr;

  std::any Get(void* object) const { return get_(object); }
  // Stores `value` when it holds exactly the field's type; false otherwise.
  bool Set(void* object, const std::any& value) const { return set_(object, value); }

  std::function<std::any(void*)> get_;
  std::function<bool(void*, const std::any&)> set_;
};

struct PropertyInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool writable() const { return static_cast<bool>(set_); }

  std::any Get(void* object) const { return get_(object); }
  // False when the property is read-only or `value` holds another type.
  bool Set(void* object, const std::any& value) const { return set_ && set_(object, value); }
  // For a property whose value is a pointer to an engine object (a
  // component, a scene object): that object, seen as an Object, so that a
  // reader can test its kind without knowing the property's type. Null for
  // other properties and for an absent value.
  Object* GetObject(void* object) const { return getObject_ ? getObject_(object) : nullptr; }

  std::function<std::any(void*)> get_;
  std::function<bool(void*, const std::any&)> set_;
  std::function<Object*(void*)> getObject_;
};

struct MethodInfo {
  std::string name;
  size_t arity = 0;
  bool isStatic = false;

  // Calls the method with `args` (one per parameter, each holding exactly the
  // parameter's type, or anything for a std::any parameter; reference
  // parameters bind to the element). Returns the result, empty for void.
  // Throws brio::Error for a wrong argument count or type; whatever the
  // method itself throws passes through.
  std::any Invoke(void* object, std::vector<std::any>& args) const { return invoke_(object, args); }

  std::function<std::any(void*, std::vector<std::any>&)> invoke_;
};

class ClassInfo {
 public:
  template <class Member>
  struct Found {
    const Member* member = nullptr;
    void* object = nullptr;  // the object adjusted to the class that registered the member
    explicit operator bool() const { return member != nullptr; }
  };

  explicit ClassInfo(const std::type_info& type) : type_(type), typeInfo_(&type) {}
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  // The registered name; empty while the type is only known as a base or a
  // field type and has not been registered itself.
  const std::string& name() const { return name_; }
  bool registered() const { return !name_.empty(); }
  std::type_index type() const { return type_; }
  const std::type_info& typeInfo() const { return *typeInfo_; }
  // The registered name, or the C++ type's name for an unregistered type.
  std::string displayName() const { return registered() ? name_ : DemangledName(*typeInfo_); }
  const ClassInfo* base() const { return base_; }
  bool IsA(const ClassInfo& ancestor) const;
  // `object` seen as an object of `ancestor` (this class or one above it);
  // null when `ancestor` is not above this class.
  void* CastTo(void* object, const ClassInfo& ancestor) const;

  // Lookup by name: this class first, then the classes above it.
  Found<FieldInfo> FindField(void* object, std::string_view name) const;
  Found<PropertyInfo> FindProperty(void* object, std::string_view name) const;
  Found<MethodInfo> FindMethod(void* object, std::string_view name) const;
  bool HasMethod(std::string_view name) const;

  // Every field (property) in registration order, those of base classes first.
  void ForeachField(void* object, const std::function<void(const FieldInfo&, void* owner)>& visit) const;
  void ForeachProperty(void* object, const std::function<void(const PropertyInfo&, void* owner)>& visit) const;

  // Whether New can make an object (registered, default-constructible, not abstract).
  bool creatable() const { return static_cast<bool>(new_); }
  // A new heap object of this class (release it with Delete, or take it over
  // after CastTo); throws brio::Error when the class is not creatable.
  void* New() const;
  void Delete(void* object) const;

  // Serialisation hooks called before a write and after a read (absent for
  // most classes).
  void BeforeSerialize(void* object) const {
    if (beforeSerialize_) beforeSerialize_(object);
  }
  void AfterDeserialize(void* object) const {
    if (afterDeserialize_) afterDeserialize_(object);
  }

 private:
  template <class T>
  friend class Reflect;

  std::type_index type_;
  const std::type_info* typeInfo_;
  std::string name_;
  const ClassInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<PropertyInfo> properties_;
  std::vector<MethodInfo> methods_;
  std::function<void*()> new_;
  std::function<void(void*)> delete_;
  std::function<void(void*)> beforeSerialize_;
  std::function<void(void*)> afterDeserialize_;
};

// The table of a type, created empty on first mention.
ClassInfo& ClassFor(const std::type_info& type);
// A registered class by its registered name; null when there is none.
const ClassInfo* FindClass(std::string_view name);
// Every registered class, by name.
std::vector<const ClassInfo*> RegisteredClasses();

// Class templates cannot register themselves from a .cpp; they declare a
// static DescribeClass() that registers them, and ClassOf runs it once.
template <class T>
const ClassInfo& ClassOf() {
  if constexpr (requires { T::DescribeClass(); }) {
    static const bool described = (T::DescribeClass(), true);
    (void)described;
  }
  return ClassFor(typeid(T));
}

// The table of an object's own (dynamic) class and the address to use with
// it. Falls back to the static type's table when the dynamic class was never
// registered. {nullptr, nullptr} for a null pointer.
template <class T>
std::pair<const ClassInfo*, void*> ClassOfObject(T* object) {
  using Plain = std::remove_cv_t<T>;
  if (object == nullptr) return {nullptr, nullptr};
  void* address = const_cast<Plain*>(object);
  if constexpr (std::is_polymorphic_v<Plain>) {
    const ClassInfo& dynamic = ClassFor(typeid(*object));
    if (dynamic.registered()) return {&dynamic, dynamic_cast<void*>(const_cast<Plain*>(object))};
  }
  return {&ClassOf<Plain>(), address};
}

}  // namespace brio::engine
