/*
 * Carries calls from other threads to components through a queue guarded by one mutex.
 * SendHostMessage only appends to it; PollHostMessages takes the whole queue and delivers the
 * batch with the lock released. The object, its components and their methods are looked up by name
 * during delivery, so a message reaches whatever bears the name when the poll runs, not when it
 * was sent.
 */
#include <brio/engine/host/host_messages.h>

#include <deque>
#include <mutex>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/weak.h>
#include <brio/engine/log.h>
#include <brio/engine/reflection.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {
namespace {

struct HostMessage {
  std::string object;
  std::string method;
  std::string text;
};

struct Mailbox {
  std::mutex mutex;
  std::vector<HostMessage> messages;
};

// Never destroyed: a host thread may still answer while the process exits.
Mailbox& TheMailbox() {
  static auto* mailbox = new Mailbox();
  return *mailbox;
}

// Breadth-first through one queue: with roots A and B, and X under A, the order is A, B, X. The
// kept scene's roots are queued last, so on the same level a loaded scene's object wins.
SceneObject* FindByName(const std::string& name) {
  std::vector<Scene*> scenes = SceneDirector::loadedScenes();
  scenes.push_back(&SceneDirector::keptScene());
  std::deque<SceneObject*> level;
  for (Scene* scene : scenes) {
    for (SceneObject* root : scene->roots()) level.push_back(root);
  }
  while (!level.empty()) {
    SceneObject* object = level.front();
    level.pop_front();
    if (object->name() == name) return object;
    for (size_t i = 0; i < object->childCount(); ++i) level.push_back(object->child(i));
  }
  return nullptr;
}

void Deliver(const HostMessage& message) {
  SceneObject* object = FindByName(message.object);
  if (object == nullptr) {
    EngineLog::Write(LogType::Warning, "Host message " + message.method + " for \"" + message.object +
                                           "\" dropped: there is no such object");
    return;
  }
  // Weak links: a call may destroy the object or its other components.
  std::vector<Weak<Component>> components;
  // The list is fixed before the first call, so a component that a call adds does not get this
  // message.
  for (size_t i = 0; i < object->componentCount(); ++i) components.emplace_back(object->component(i));
  bool taken = false;
  for (const Weak<Component>& link : components) {
    Component* component = link.get();
    if (component == nullptr) continue;
    auto [info, address] = ClassOfObject(component);
    auto method = info != nullptr ? info->FindMethod(address, message.method) : ClassInfo::Found<MethodInfo>{};
    if (!method || method.member->arity != 1) continue;
    // Set before the call, so a method that throws still counts as a taker and no "dropped"
    // warning follows.
    taken = true;
    try {
      // Made anew for each component, so nothing a method does to its argument reaches the next
      // one.
      std::vector<std::any> args{std::any(message.text)};
      method.member->Invoke(method.object, args);
    } catch (...) {
      EngineLog::CurrentException();
    }
  }
  if (!taken) {
    EngineLog::Write(LogType::Warning, "Host message " + message.method + " for \"" + message.object +
                                           "\" dropped: no component takes it");
  }
}

}  // namespace

void SendHostMessage(std::string objectName, std::string methodName, std::string text) {
  Mailbox& mailbox = TheMailbox();
  std::lock_guard lock(mailbox.mutex);
  mailbox.messages.push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

void PollHostMessages() {
  std::vector<HostMessage> batch;
  {
    Mailbox& mailbox = TheMailbox();
    std::lock_guard lock(mailbox.mutex);
    // The swap empties the mailbox and lets the calls run unlocked; a method that sends a message
    // would otherwise lock the same non-recursive mutex again.
    batch.swap(mailbox.messages);
  }
  // Messages sent by the calls below wait for the next frame.
  for (const HostMessage& message : batch) Deliver(message);
}

}  // namespace brio::engine
