/*
 * Maps names to small integers and back through separate tables for properties, passes and
 * keywords. An id is the name's index in its table's deque, so entries are never removed or
 * reordered. A known name is found under a shared lock; the exclusive lock is taken only when that
 * search fails.
 */
#include <brio/engine/render/shader_ids.h>

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace brio::engine {
namespace {

// Names are interned into a deque, so references handed out stay valid.
class NameTable {
 public:
  int32_t ToId(std::string_view name) {
    {
      std::shared_lock lock(mutex_);
      auto found = ids_.find(std::string(name));
      if (found != ids_.end()) return found->second;
    }
    std::unique_lock lock(mutex_);
    // Another thread may have added the name between the two locks; try_emplace then keeps the
    // existing id. With three names stored, a new one gets id 3 and is appended at index 3.
    auto [it, added] = ids_.try_emplace(std::string(name), static_cast<int32_t>(names_.size()));
    if (added) names_.emplace_back(name);
    return it->second;
  }
  const std::string& NameOf(int32_t id) {
    // Static, because unknown ids get a reference to it.
    static const std::string none;
    std::shared_lock lock(mutex_);
    return id >= 0 && static_cast<size_t>(id) < names_.size() ? names_[static_cast<size_t>(id)] : none;
  }

 private:
  std::shared_mutex mutex_;
  std::unordered_map<std::string, int32_t> ids_;
  std::deque<std::string> names_;
};

NameTable& Properties() {
  static NameTable table;
  return table;
}
NameTable& Passes() {
  static NameTable table;
  return table;
}
NameTable& Keywords() {
  static NameTable table;
  return table;
}

}  // namespace

int32_t ShaderProperty::ToId(std::string_view name) { return Properties().ToId(name); }
const std::string& ShaderProperty::NameOf(int32_t id) { return Properties().NameOf(id); }
int32_t ShaderPassName::ToId(std::string_view name) { return Passes().ToId(name); }
const std::string& ShaderPassName::NameOf(int32_t id) { return Passes().NameOf(id); }
int32_t ShaderKeyword::ToId(std::string_view name) { return Keywords().ToId(name); }
const std::string& ShaderKeyword::NameOf(int32_t id) { return Keywords().NameOf(id); }

}  // namespace brio::engine
