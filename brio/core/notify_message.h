#pragma once
// Notification messages: a name and up to five arguments, pooled per class.
//
//   NotifyMessage                         no arguments
//   NotifyMessageGenericT1 … T1T2T3T4T5   arg1() … arg5() as std::any
//   NotifyMessageT1<T1>, NotifyMessageT1T2<T1, T2>, NotifyMessageT1T2T3<T1, T2, T3>
//                                         arg1() … arg3() unboxed
//
// Every class keeps its own pool, a last-in-first-out stack of free
// instances of exactly that class (one pool per combination of argument
// types for the typed classes), unbounded and never trimmed. The pools are
// per process (ProcessShared), so a message made by a game module can be
// disposed by the player and vice versa.
//
// Ownership: Create() hands out a message that the caller owns until it
// passes it on. The bus takes ownership when it is given a message and
// disposes it after delivery, so a sender never disposes what it posted.
// Dispose() pushes the message back onto its class's pool without clearing
// it; it keeps its last name and arguments until the next Create overwrites
// them. Dispose exactly once per Create: a second Dispose of a message that
// is in its pool already does nothing but log a warning, so the pool never
// hands one object to two senders.
//
// Receivers read name() and test the concrete class to reach the arguments:
//   if (auto* m = dynamic_cast<const NotifyMessageGenericT1*>(&message)) use(m->arg1());
//
// Main thread only: the pools are not locked.
#include <any>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <brio/core/process_shared.h>

namespace brio {

class NotifyMessage {
 public:
  virtual ~NotifyMessage() = default;
  NotifyMessage(const NotifyMessage&) = delete;
  NotifyMessage& operator=(const NotifyMessage&) = delete;

  static NotifyMessage* Create(std::string name);

  const std::string& name() const { return name_; }
  // Back to this class's pool, as it is.
  virtual void Dispose();
  // Whether the message is free in its pool (disposed and not created again).
  bool inPool() const { return inPool_; }

 protected:
  NotifyMessage() = default;

  template <class C>
  struct Pool {
    std::vector<C*> free;
  };
  // This module's link to the process's pool of C, found on first use (the
  // pools are main-thread only, so the link needs no guard).
  template <class C>
  static std::vector<C*>& PoolOf() {
    static std::vector<C*>* free = nullptr;
    if (free == nullptr) [[unlikely]] free = &FindPool<C>();
    return *free;
  }
  template <class C>
  [[gnu::cold, gnu::noinline]] static std::vector<C*>& FindPool() {
    return ProcessShared<Pool<C>>().free;
  }
  // The most recently disposed instance of C, or a new one.
  template <class C>
  static C* Take() {
    std::vector<C*>& free = PoolOf<C>();
    if (free.empty()) return new C();
    C* message = free.back();
    free.pop_back();
    static_cast<NotifyMessage*>(message)->inPool_ = false;
    return message;
  }
  // Pushes `message` onto C's pool unless it is there already.
  template <class C>
  static void Return(C* message) {
    NotifyMessage& base = *message;
    if (base.inPool_) [[unlikely]] {
      base.WarnDisposedTwice();
      return;
    }
    base.inPool_ = true;
    PoolOf<C>().push_back(message);
  }

  std::string name_;

 private:
  void WarnDisposedTwice() const;
  bool inPool_ = false;
};

// The arguments and the pool of one concrete message class `Self`.
template <class Self, class... Args>
class PooledNotifyMessage : public NotifyMessage {
 public:
  // Takes the name and the arguments as they come and stores each straight
  // into the pooled object (a value for an object-typed argument is made in
  // place inside its std::any), so posting copies nothing twice.
  template <class Name, class... Values>
    requires(sizeof...(Values) == sizeof...(Args) && std::is_assignable_v<std::string&, Name &&> &&
             (std::is_constructible_v<Args, Values &&> && ...))
  static Self* Create(Name&& name, Values&&... args) {
    Self* message = Take<Self>();
    message->name_ = std::forward<Name>(name);
    message->Assign(std::index_sequence_for<Args...>{}, std::forward<Values>(args)...);
    return message;
  }

  void Dispose() override { Return(static_cast<Self*>(this)); }

  const auto& arg1() const requires(sizeof...(Args) >= 1) { return std::get<0>(args_); }
  const auto& arg2() const requires(sizeof...(Args) >= 2) { return std::get<1>(args_); }
  const auto& arg3() const requires(sizeof...(Args) >= 3) { return std::get<2>(args_); }
  const auto& arg4() const requires(sizeof...(Args) >= 4) { return std::get<3>(args_); }
  const auto& arg5() const requires(sizeof...(Args) >= 5) { return std::get<4>(args_); }

 protected:
  PooledNotifyMessage() = default;

 private:
  template <size_t... I, class... Values>
  void Assign(std::index_sequence<I...>, Values&&... values) {
    (Store(std::get<I>(args_), std::forward<Values>(values)), ...);
  }
  template <class Slot, class Value>
  static void Store(Slot& slot, Value&& value) {
    if constexpr (std::is_same_v<Slot, std::any> && !std::is_same_v<std::decay_t<Value>, std::any>) {
      slot.template emplace<std::decay_t<Value>>(std::forward<Value>(value));
    } else {
      slot = std::forward<Value>(value);
    }
  }

  std::tuple<Args...> args_;
};

// Object-typed messages: what the bus's convenience overloads build. Value
// arguments travel inside the std::any.
class NotifyMessageGenericT1 final : public PooledNotifyMessage<NotifyMessageGenericT1, std::any> {
  friend NotifyMessage;
  NotifyMessageGenericT1() = default;
};
class NotifyMessageGenericT1T2 final : public PooledNotifyMessage<NotifyMessageGenericT1T2, std::any, std::any> {
  friend NotifyMessage;
  NotifyMessageGenericT1T2() = default;
};
class NotifyMessageGenericT1T2T3 final
    : public PooledNotifyMessage<NotifyMessageGenericT1T2T3, std::any, std::any, std::any> {
  friend NotifyMessage;
  NotifyMessageGenericT1T2T3() = default;
};
class NotifyMessageGenericT1T2T3T4 final
    : public PooledNotifyMessage<NotifyMessageGenericT1T2T3T4, std::any, std::any, std::any, std::any> {
  friend NotifyMessage;
  NotifyMessageGenericT1T2T3T4() = default;
};
class NotifyMessageGenericT1T2T3T4T5 final
    : public PooledNotifyMessage<NotifyMessageGenericT1T2T3T4T5, std::any, std::any, std::any, std::any, std::any> {
  friend NotifyMessage;
  NotifyMessageGenericT1T2T3T4T5() = default;
};

// Typed messages: arguments unboxed; post them with SysNotify::Notify(id, message).
template <class T1>
class NotifyMessageT1 final : public PooledNotifyMessage<NotifyMessageT1<T1>, T1> {
  friend NotifyMessage;
  NotifyMessageT1() = default;
};
template <class T1, class T2>
class NotifyMessageT1T2 final : public PooledNotifyMessage<NotifyMessageT1T2<T1, T2>, T1, T2> {
  friend NotifyMessage;
  NotifyMessageT1T2() = default;
};
template <class T1, class T2, class T3>
class NotifyMessageT1T2T3 final : public PooledNotifyMessage<NotifyMessageT1T2T3<T1, T2, T3>, T1, T2, T3> {
  friend NotifyMessage;
  NotifyMessageT1T2T3() = default;
};

}  // namespace brio
