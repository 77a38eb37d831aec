#include <brio/core/process_shared.h>

#include <mutex>
#include <unordered_map>

namespace brio::detail {
namespace {

struct Registry {
  std::recursive_mutex mutex;  // a constructor may ask for another instance
  std::unordered_map<std::type_index, void*> instances;
};

Registry& TheRegistry() {
  // Never destroyed: instances are used by static destructors of any module.
  static Registry* const registry = new Registry();
  return *registry;
}

}  // namespace

void* ProcessSharedInstance(std::type_index type, void* (*make)()) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.instances.find(type);
  if (found != registry.instances.end()) return found->second;
  void* instance = make();
  registry.instances.emplace(type, instance);
  return instance;
}

}  // namespace brio::detail
