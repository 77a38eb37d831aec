/*
 * Keeps one table per C++ type for the whole process and answers lookups by name on it. ClassFor
 * makes a table on first mention, RegisterClassName makes it findable by name, and the ClassInfo
 * members then climb the base_ chain from the derived class upwards. Where an object is passed
 * along, toBase_ adjusts its address at each step up, so that a member is always paired with the
 * address of the class that registered it.
 */
#include <brio/engine/reflection.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include <brio/engine/error.h>
#include <brio/engine/log.h>

namespace brio::engine {

namespace {

struct Registry {
  // Owns the tables. Each sits in its own allocation, so the pointers in byName and the references
  // ClassFor hands out survive a rehash.
  std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType;
  // The transparent comparator lets FindClass search with a string_view without building a string,
  // and the ordering is what gives RegisteredClasses its order by name.
  std::map<std::string, const ClassInfo*, std::less<>> byName;
};

// Function-local so that registrations from other translation units'
// static initialisers find it constructed.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

template <class Member>
const Member* FindIn(const std::vector<Member>& members, std::string_view name) {
  for (const Member& member : members) {
    if (member.name == name) return &member;
  }
  return nullptr;
}

}  // namespace

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. When it fails, the
  // raw type name is returned instead.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

ClassInfo& ClassFor(const std::type_info& type) {
  // For a new type, operator[] inserts a null pointer, which the next line fills.
  auto& entry = TheRegistry().byType[std::type_index(type)];
  if (!entry) entry = std::make_unique<ClassInfo>(type);
  return *entry;
}

const ClassInfo* FindClass(std::string_view name) {
  auto& byName = TheRegistry().byName;
  auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

std::vector<const ClassInfo*> RegisteredClasses() {
  std::vector<const ClassInfo*> classes;
  for (const auto& [name, info] : TheRegistry().byName) classes.push_back(info);
  return classes;
}

namespace detail {

// Called by the builder when a class gets its name. Registration runs in
// static initialisers, where an exception would end the process; a clash
// is reported and the first class keeps the name.
void RegisterClassName(const ClassInfo& info) {
  auto& byName = TheRegistry().byName;
  // The name is copied as the key here, so it must be set before the call. Registering the same
  // table twice under one name is no clash.
  auto [where, inserted] = byName.emplace(info.name(), &info);
  if (!inserted && where->second != &info) {
    EngineLog::Write(LogType::Error, "two classes are registered under the name " + info.name() + ": " +
                                         DemangledName(where->second->typeInfo()) + " keeps it, " +
                                         DemangledName(info.typeInfo()) + " is not found by name");
  }
}

}  // namespace detail

bool ClassInfo::IsA(const ClassInfo& ancestor) const {
  // Comparing addresses is enough because a type has a single table. A class counts as its own
  // ancestor.
  for (const ClassInfo* at = this; at != nullptr; at = at->base_) {
    if (at == &ancestor) return true;
  }
  return false;
}

void* ClassInfo::CastTo(void* object, const ClassInfo& ancestor) const {
  for (const ClassInfo* at = this; at != nullptr; at = at->base_) {
    if (at == &ancestor) return object;
    // The root has no conversion to run, so the walk ends before toBase_ is called.
    if (at->base_ == nullptr) break;
    object = at->toBase_(object);
  }
  return nullptr;
}

ClassInfo::Found<FieldInfo> ClassInfo::FindField(void* object, std::string_view name) const {
  // The step expression converts `object` before `at` moves, because toBase_ belongs to the class
  // being left. A field in a derived class hides one of the same name above it.
  for (const ClassInfo* at = this; at != nullptr; object = at->base_ ? at->toBase_(object) : nullptr, at = at->base_) {
    if (const FieldInfo* field = FindIn(at->fields_, name)) return {field, object};
  }
  return {};
}

ClassInfo::Found<PropertyInfo> ClassInfo::FindProperty(void* object, std::string_view name) const {
  for (const ClassInfo* at = this; at != nullptr; object = at->base_ ? at->toBase_(object) : nullptr, at = at->base_) {
    if (const PropertyInfo* property = FindIn(at->properties_, name)) return {property, object};
  }
  return {};
}

ClassInfo::Found<MethodInfo> ClassInfo::FindMethod(void* object, std::string_view name) const {
  // Only the name is compared, not the arity: of several methods sharing a name, the first
  // registered in the most derived class wins.
  for (const ClassInfo* at = this; at != nullptr; object = at->base_ ? at->toBase_(object) : nullptr, at = at->base_) {
    if (const MethodInfo* method = FindIn(at->methods_, name)) return {method, object};
  }
  return {};
}

bool ClassInfo::HasMethod(std::string_view name) const {
  for (const ClassInfo* at = this; at != nullptr; at = at->base_) {
    if (FindIn(at->methods_, name)) return true;
  }
  return false;
}

void ClassInfo::ForeachField(void* object, const std::function<void(const FieldInfo&, void*)>& visit) const {
  // Recursing before the loop puts the root's fields first. A null object stays null on the way
  // up, so fields can be listed without an instance. A name registered at two levels is visited
  // twice, though FindField returns only the derived one.
  if (base_ != nullptr) base_->ForeachField(object ? toBase_(object) : nullptr, visit);
  for (const FieldInfo& field : fields_) visit(field, object);
}

void ClassInfo::ForeachProperty(void* object, const std::function<void(const PropertyInfo&, void*)>& visit) const {
  if (base_ != nullptr) base_->ForeachProperty(object ? toBase_(object) : nullptr, visit);
  for (const PropertyInfo& property : properties_) visit(property, object);
}

void* ClassInfo::New() const {
  if (!new_) throw Error("the class " + displayName() + " cannot be created by name");
  return new_();
}

void ClassInfo::Delete(void* object) const {
  // The deleter is this class's own, so `object` must be the address New returned, not one
  // adjusted by CastTo.
  if (object != nullptr) delete_(object);
}

}  // namespace brio::engine
