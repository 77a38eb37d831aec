#pragma once
// NamedPool<Holder>: the bookkeeping that the sound channels and the effect
// services share. Each holder plays one named thing (a clip, an effect
// template) on a scene object of its own; the pool keeps
//   instances       the playing holders, in start order;
//   name2instances  per name, its playing holders in start order (the lists
//                   come from a pool shared by the process and go back to
//                   it when a name has none left; the map's nodes are kept
//                   for reuse, so a warm pool allocates nothing);
//   pool            the idle holders, deactivated under `idleParent`, in
//                   the order they became idle;
//   poll            the cursor of the expiry check, one idle holder per frame.
// Holder records are never freed while the pool lives (a dropped one is
// reused for the next new holder), so pointers handed to game code stay
// valid memory.
//
// A Holder provides: default construction; `const std::string& key() const`
// (the name it is pooled under);
// `engine::SceneObject* sceneObject() const` (null once destroyed);
// `float unusedTime() const`; `bool Update(float deltaTime)`; `void Idle()`
// (sets its unusedTime as it becomes idle); `void Drop()` (forgets its
// object). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/core/better_list.h>
#include <brio/core/process_shared.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/transform.h>

namespace brio {

template <class Holder>
class NamedPool {
 public:
  using List = BetterList<Holder*>;

  BetterList<Holder*> instances;
  std::unordered_map<std::string, List*> name2instances;
  BetterList<Holder*> pool;
  int32_t poll = 0;

  NamedPool() = default;
  NamedPool(const NamedPool&) = delete;
  NamedPool& operator=(const NamedPool&) = delete;
  ~NamedPool() {
    for (auto& [name, list] : name2instances) ReturnList(list);
  }

  // The first idle holder of `name` (from the front), taken out of the pool
  // and activated; null when there is none. An idle holder whose object
  // was destroyed from outside is dropped on the way.
  Holder* TakeIdle(const std::string& name) {
    for (int32_t i = 0; i < pool.Count(); ++i) {
      Holder* holder = pool[i];
      if (holder->key() != name) continue;
      pool.RemoveAt(i);
      if (engine::SceneObject* object = holder->sceneObject()) {
        object->set_ownActive(true);
        return holder;
      }
      Drop(holder);
      --i;
    }
    return nullptr;
  }

  // A record for a new holder: a dropped one, or a new one.
  Holder* NewRecord() {
    if (!spare_.empty()) {
      Holder* holder = spare_.back();
      spare_.pop_back();
      return holder;
    }
    records_.push_back(std::make_unique<Holder>());
    return records_.back().get();
  }

  // Appends a started holder to `instances` and to its name's list, which
  // it returns; with `perName` 1 or more, a name that now has more playing
  // holders than that has its oldest ended.
  List& Register(Holder* holder, int32_t perName) {
    auto found = name2instances.find(holder->key());
    if (found == name2instances.end()) {
      if (spareNodes_.empty()) {
        found = name2instances.emplace(holder->key(), TakeList()).first;
      } else {
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.key() = holder->key();
        node.mapped() = TakeList();
        found = name2instances.insert(std::move(node)).position;
      }
    }
    List& sameName = *found->second;
    instances.Add(holder);
    sameName.Add(holder);
    if (perName >= 1 && sameName.Count() > perName) End(sameName[0]);
    return sameName;
  }

  // Ends a playing holder: out of both lists, then idle under the parent
  // (or dropped when its object is gone). False, doing nothing, when the
  // holder is not playing.
  bool End(Holder* holder) {
    if (holder == nullptr || !instances.Remove(holder)) return false;
    auto found = name2instances.find(holder->key());
    if (found != name2instances.end()) {
      found->second->Remove(holder);
      if (found->second->Count() == 0) {
        ReturnList(found->second);
        spareNodes_.push_back(name2instances.extract(found));
      }
    }
    engine::SceneObject* object = holder->sceneObject();
    if (object == nullptr) {
      Drop(holder);
      return true;
    }
    holder->Idle();
    object->set_ownActive(false);
    object->transform().SetParent(idleParent, true);
    pool.Add(holder);
    return true;
  }

  // One frame: ends the holders whose Update says they are over, then, with
  // a non-negative `expire`, examines one idle holder and destroys it once
  // the real time is past its unusedTime + expire.
  void Update(float deltaTime, float expire) {
    for (int32_t i = 0; i < instances.Count();) {
      Holder* holder = instances[i];
      if (holder->Update(deltaTime)) {
        ++i;
      } else {
        End(holder);
      }
    }
    if (expire < 0.0f) return;
    if (poll >= pool.Count()) {
      poll = 0;
      return;
    }
    Holder* idle = pool[poll];
    if (engine::Time::realtimeSinceStartup() > idle->unusedTime() + expire) {
      engine::Destroy(idle->sceneObject());
      pool.RemoveAt(poll);
      Drop(idle);
    } else {
      ++poll;
    }
  }

  // Destroys the object of every playing holder and forgets them all.
  void DestroyAllPlaying() {
    for (Holder* holder : instances) {
      engine::Destroy(holder->sceneObject());
      Drop(holder);
    }
    instances.Clear();
    for (auto it = name2instances.begin(); it != name2instances.end();) {
      ReturnList(it->second);
      auto next = std::next(it);
      spareNodes_.push_back(name2instances.extract(it));
      it = next;
    }
  }

  // Destroys the object of every idle holder and empties the pool.
  void DestroyAllIdle() {
    for (Holder* holder : pool) {
      engine::Destroy(holder->sceneObject());
      Drop(holder);
    }
    pool.Clear();
    poll = 0;
  }

  // Where idle holders wait.
  engine::Transform* idleParent = nullptr;

 private:
  using Node = typename std::unordered_map<std::string, List*>::node_type;
  struct ListPool {
    std::vector<List*> free;
  };

  static List* TakeList() {
    auto& lists = ProcessShared<ListPool>().free;
    if (lists.empty()) return new List();
    List* list = lists.back();
    lists.pop_back();
    return list;
  }
  static void ReturnList(List* list) {
    list->Clear();
    ProcessShared<ListPool>().free.push_back(list);
  }
  void Drop(Holder* holder) {
    holder->Drop();
    spare_.push_back(holder);
  }

  std::vector<std::unique_ptr<Holder>> records_;
  std::vector<Holder*> spare_;
  std::vector<Node> spareNodes_;
};

}  // namespace brio
