#include <brio/core/sys_notify.h>

#include <exception>
#include <utility>

#include <brio/core/log.h>

namespace brio {
namespace {

// Kept out of the delivery loop, which stays small: an observer's failure
// is logged with its message, and the walk goes on.
[[gnu::cold, gnu::noinline]] void LogObserverFailure() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(error.what());
  } catch (...) {
    Log::Error("unknown exception");
  }
}

}  // namespace

// ---- NotifyChannel ----------------------------------------------------------

SysNotify::NotifyChannel::~NotifyChannel() { DropQueue(); }

void SysNotify::NotifyChannel::AddObserver(IObserver* observer) { observers.Add(observer); }

void SysNotify::NotifyChannel::RemoveObserver(IObserver* observer) {
  if (observer != nullptr && observer == current()) {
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
  if (running) {
    // A run further up the stack delivers it in its turn.
    messages.push_back(message);
    return;
  }
  // The message that starts a run is delivered without passing through the
  // queue: the queue holds only what is posted during the run.
  running = true;
  int32_t delivered = 0;
  for (;;) {
    DeliverToEveryObserver(*message);
    message->Dispose();
    if (++delivered == DeadLoopLimit) [[unlikely]] {
      StopDeadLoop();
      break;
    }
    if (head == messages.size()) break;
    message = messages[head++];
  }
  messages.clear();  // keeps the capacity: a steady stream allocates nothing
  head = 0;
  running = false;
}

// Walks by index, reading the length (and the array, which an observer may
// make grow) afresh at every step: observers added during the walk are
// called too, and the one removed in its own call is taken out here once
// its call has returned. The flag is clear whenever a call starts: it is
// only ever set during a call, and cleared where it is acted on.
inline void SysNotify::NotifyChannel::DeliverToEveryObserver(const NotifyMessage& message) {
  walkIndex = 0;
  while (walkIndex < observers.Count()) {
    try {
      observers.buffer()[static_cast<size_t>(walkIndex)]->OnNotify(message);
    } catch (...) {
      LogObserverFailure();
    }
    if (bCurrentElementRemoved) [[unlikely]] {
      bCurrentElementRemoved = false;
      observers.RemoveAt(walkIndex);
    } else {
      ++walkIndex;
    }
  }
  walkIndex = -1;
}

void SysNotify::NotifyChannel::StopDeadLoop() {
  Log::Error("May be in dead loop");
  DropQueue();
}

// Queued messages that will never be delivered are destroyed, not pooled;
// one that a sender disposed after posting it belongs to its pool.
void SysNotify::NotifyChannel::DropQueue() {
  for (size_t i = head; i < messages.size(); ++i) {
    if (!messages[i]->inPool()) delete messages[i];
  }
  messages.clear();
  head = 0;
}

// ---- SysNotify ----------------------------------------------------------------

SysNotify::NotifyChannel& SysNotify::AddChannel(int64_t id) { return id2channel[id]; }

// Senders tend to post many messages on one channel in a row: the last
// channel found is remembered. Channels are never removed and the map's
// nodes never move, so the remembered one stays valid.
SysNotify::NotifyChannel* SysNotify::FindChannel(int64_t id) {
  if (lastChannel != nullptr && lastId == id) return lastChannel;
  auto found = id2channel.find(id);
  if (found == id2channel.end()) return nullptr;
  lastId = id;
  lastChannel = &found->second;
  return lastChannel;
}

void SysNotify::AddObserver(int64_t id, IObserver* observer) { AddChannel(id).AddObserver(observer); }

void SysNotify::RemoveObserver(int64_t id, IObserver* observer) {
  if (NotifyChannel* channel = FindChannel(id)) channel->RemoveObserver(observer);
}

void SysNotify::Notify(int64_t id, NotifyMessage* message) {
  if (message == nullptr) return;
  NotifyChannel* channel = FindChannel(id);
  if (channel == nullptr) {
    message->Dispose();
    return;
  }
  channel->Notify(message);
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
