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
// them. Dispose exactly once per Create: twice would hand one object to two
// senders.
//
// Receivers read name() and test the concrete class to reach the arguments:
//   if (auto* m = dynamic_cast<const NotifyMessageGenericT1*>(&message)) use(m->arg1());
//
// Main thread only: the pools are not locked.
#include <any>
#include <string>
#include <tuple>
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

 protected:
  NotifyMessage() = default;

  template <class C>
  struct Pool {
    std::vector<C*> free;
  };
  template <class C>
  static std::vector<C*>& PoolOf() {
    static std::vector<C*>& free = ProcessShared<Pool<C>>().free;
    return free;
  }
  // The most recently disposed instance of C, or a new one.
  template <class C>
  static C* Take() {
    std::vector<C*>& free = PoolOf<C>();
    if (free.empty()) return new C();
    C* message = free.back();
    free.pop_back();
    return message;
  }

  std::string name_;
};

// The arguments and the pool of one concrete message class `Self`.
template <class Self, class... Args>
class PooledNotifyMessage : public NotifyMessage {
 public:
  static Self* Create(std::string name, Args... args) {
    Self* message = Take<Self>();
    message->name_ = std::move(name);
    message->args_ = std::forward_as_tuple(std::move(args)...);  // element-wise move
    return message;
  }

  void Dispose() override { PoolOf<Self>().push_back(static_cast<Self*>(this)); }

  const auto& arg1() const requires(sizeof...(Args) >= 1) { return std::get<0>(args_); }
  const auto& arg2() const requires(sizeof...(Args) >= 2) { return std::get<1>(args_); }
  const auto& arg3() const requires(sizeof...(Args) >= 3) { return std::get<2>(args_); }
  const auto& arg4() const requires(sizeof...(Args) >= 4) { return std::get<3>(args_); }
  const auto& arg5() const requires(sizeof...(Args) >= 5) { return std::get<4>(args_); }

 protected:
  PooledNotifyMessage() = default;

 private:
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
