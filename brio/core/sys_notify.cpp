#include <brio/core/sys_notify.h>

#include <exception>
#include <utility>

#include <brio/core/log.h>

namespace brio {

// ---- NotifyChannel ----------------------------------------------------------

SysNotify::NotifyChannel::~NotifyChannel() { DropQueue(); }

void SysNotify::NotifyChannel::AddObserver(IObserver* observer) { observers.Add(observer); }

void SysNotify::NotifyChannel::RemoveObserver(IObserver* observer) {
  if (observer != nullptr && observer == current) {
    bCurrentElementRemoved = true;
    return;
  }
  const int32_t index = observers.IndexOf(observer);
  if (index < 0) return;
  observers.RemoveAt(index);
  // An observer already called moved out from under the walk: step back so
  // that the observer after the current one is not skipped.
  if (index < walkIndex) --walkIndex;
}

void SysNotify::NotifyChannel::Notify(NotifyMessage* message) {
  messages.push_back(message);
  // A run further up the stack delivers it in its turn.
  if (messages.size() - head > 1) return;
  DeliverQueue();
}

void SysNotify::NotifyChannel::DeliverQueue() {
  int32_t delivered = 0;
  while (head < messages.size()) {
    NotifyMessage* message = messages[head];
    DeliverToEveryObserver(*message);
    ++head;
    message->Dispose();
    if (++delivered == DeadLoopLimit) {
      Log::Error("May be in dead loop");
      DropQueue();
      break;
    }
  }
  messages.clear();  // keeps the capacity: a steady stream allocates nothing
  head = 0;
  current = nullptr;
}

// Walks by index, reading the length afresh at every step: observers added
// during the walk are called too, and the one removed in its own call is
// taken out here once its call has returned.
void SysNotify::NotifyChannel::DeliverToEveryObserver(const NotifyMessage& message) {
  walkIndex = 0;
  while (walkIndex < observers.Count()) {
    bCurrentElementRemoved = false;
    current = observers[walkIndex];
    try {
      current->OnNotify(message);
    } catch (const std::exception& error) {
      Log::Error(error.what());
    } catch (...) {
      Log::Error("unknown exception");
    }
    if (bCurrentElementRemoved) {
      observers.RemoveAt(walkIndex);
    } else {
      ++walkIndex;
    }
  }
  walkIndex = -1;
}

// Queued messages that will never be delivered are destroyed, not pooled.
void SysNotify::NotifyChannel::DropQueue() {
  for (size_t i = head; i < messages.size(); ++i) delete messages[i];
  messages.clear();
  head = 0;
}

// ---- SysNotify ----------------------------------------------------------------

SysNotify::NotifyChannel& SysNotify::AddChannel(int64_t id) { return id2channel[id]; }

void SysNotify::AddObserver(int64_t id, IObserver* observer) { AddChannel(id).AddObserver(observer); }

void SysNotify::RemoveObserver(int64_t id, IObserver* observer) {
  auto found = id2channel.find(id);
  if (found != id2channel.end()) found->second.RemoveObserver(observer);
}

void SysNotify::Notify(int64_t id, NotifyMessage* message) {
  if (message == nullptr) return;
  auto found = id2channel.find(id);
  if (found == id2channel.end()) {
    message->Dispose();
    return;
  }
  found->second.Notify(message);
}

void SysNotify::Notify(int64_t id, std::string name) { Notify(id, NotifyMessage::Create(std::move(name))); }

void SysNotify::Notify(int64_t id, std::string name, std::any arg1) {
  Notify(id, NotifyMessageGenericT1::Create(std::move(name), std::move(arg1)));
}

void SysNotify::Notify(int64_t id, std::string name, std::any arg1, std::any arg2) {
  Notify(id, NotifyMessageGenericT1T2::Create(std::move(name), std::move(arg1), std::move(arg2)));
}

void SysNotify::Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3) {
  Notify(id, NotifyMessageGenericT1T2T3::Create(std::move(name), std::move(arg1), std::move(arg2), std::move(arg3)));
}

void SysNotify::Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3, std::any arg4) {
  Notify(id, NotifyMessageGenericT1T2T3T4::Create(std::move(name), std::move(arg1), std::move(arg2),
                                                  std::move(arg3), std::move(arg4)));
}

void SysNotify::Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3, std::any arg4,
                       std::any arg5) {
  Notify(id, NotifyMessageGenericT1T2T3T4T5::Create(std::move(name), std::move(arg1), std::move(arg2),
                                                    std::move(arg3), std::move(arg4), std::move(arg5)));
}

}  // namespace brio
