#pragma once
// SysNotify: the notification bus. Senders post a named message with up to
// five arguments on a numbered channel; every observer of that channel
// receives it synchronously, in registration order, on the main thread.
//
// Each channel has a FIFO queue: a message posted on a channel from inside a
// delivery on that same channel is delivered after the current message has
// reached every observer (breadth first, never nested). A message posted on
// another channel is delivered at once, nested inside the current call.
//
// An observer may add or remove observers while it is being called; its own
// removal takes effect when its call returns, and removing an observer that
// has already been called does not make the walk skip the next one. An
// observer that throws has the exception's message logged as an error and
// the others still receive the message. A delivery run that reaches 1002 messages is taken for a dead loop:
// "May be in dead loop" is logged, the messages still queued on that channel
// are dropped undelivered, and the channel is idle and usable again.
//
// Channels hold observers by plain pointer: an observer must remove itself
// before it is destroyed. Channels are created by their first observer and
// live as long as the bus.
//
// Messages: Notify(id, message) takes ownership of `message` and disposes it
// (back to its pool) once it has been delivered, or at once when nobody ever
// observed `id`. Observers must not keep the message beyond OnNotify.
//
// A service: reach it through SysNotify::Instance(). Main thread only.
#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/core/better_list.h>
#include <brio/core/mono_singleton.h>
#include <brio/core/notify_message.h>

namespace brio {

class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void OnNotify(const NotifyMessage& message) = 0;
};

class SysNotify : public MonoSingleton<SysNotify> {
 public:
  // The channel of every resident message (loading, window life cycle, host).
  static constexpr int64_t NotifyIdSystem = 0;
  // Offered to game code for its own channels; the resident code does not use it.
  static constexpr int64_t NotifyIdReserve = 1000;

  class NotifyChannel {
   public:
    NotifyChannel() = default;
    ~NotifyChannel();
    NotifyChannel(const NotifyChannel&) = delete;
    NotifyChannel& operator=(const NotifyChannel&) = delete;

    // Appends; the same observer may stand in the list more than once.
    void AddObserver(IObserver* observer);
    // Removes the first occurrence; the observer being called is removed
    // when its call returns.
    void RemoveObserver(IObserver* observer);
    // Queues `message` and, unless a delivery run is in progress on this
    // channel, delivers it and everything queued meanwhile.
    void Notify(NotifyMessage* message);

   private:
    // Messages of one delivery run after which the channel is taken to loop.
    static constexpr int32_t DeadLoopLimit = 1002;

    void DeliverToEveryObserver(const NotifyMessage& message);
    [[gnu::cold, gnu::noinline]] void StopDeadLoop();
    void DropQueue();

    BetterList<IObserver*> observers;
    // FIFO of the messages posted during the running delivery run, waiting
    // for their turn; messages[head] is the next one.
    std::vector<NotifyMessage*> messages;
    size_t head = 0;
    // The observer whose OnNotify is running, or null between calls.
    IObserver* current() const { return walkIndex >= 0 ? observers.buffer()[static_cast<size_t>(walkIndex)] : nullptr; }

    bool running = false;  // a delivery run is in progress on this channel
    bool bCurrentElementRemoved = false;  // current() asked to be removed in its own call
    int32_t walkIndex = -1;  // index of current() during a walk, else -1
  };

  void AddObserver(int64_t id, IObserver* observer);
  // Nothing happens for an unknown channel or observer.
  void RemoveObserver(int64_t id, IObserver* observer);
  void Notify(int64_t id, NotifyMessage* message);

  // Build the message from the pools, then Notify(id, message).
  void Notify(int64_t id, std::string name);
  void Notify(int64_t id, std::string name, std::any arg1);
  void Notify(int64_t id, std::string name, std::any arg1, std::any arg2);
  void Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3);
  void Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3, std::any arg4);
  void Notify(int64_t id, std::string name, std::any arg1, std::any arg2, std::any arg3, std::any arg4,
              std::any arg5);

 private:
  NotifyChannel& AddChannel(int64_t id);
  // The channel of `id`, or null when nobody ever observed it.
  NotifyChannel* FindChannel(int64_t id);

  std::unordered_map<int64_t, NotifyChannel> id2channel;
  int64_t lastId = 0;  // the id of lastChannel
  NotifyChannel* lastChannel = nullptr;
};

}  // namespace brio
