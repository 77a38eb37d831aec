#pragma once
// FrameTask: a C++20 coroutine that the frame loop resumes step by step.
//
//   FrameTask Blink(Lamp& lamp) {
//     for (;;) {
//       lamp.Toggle();
//       co_await GameSeconds{0.5f};
//     }
//   }
//   TaskHandle handle = behaviour.StartTask(Blink(lamp));
//
// A task is started on a Behaviour (see Behaviour::StartTask): it runs at
// once up to its first wait and is stopped with the behaviour. What a task
// can wait for:
//   co_await NextFrame{};          the next frame's resume step
//   co_await EndOfFrame{};         this frame's end step (after rendering);
//                                  the next frame's when already past it
//   co_await GameSeconds{s};       until game time has advanced by s
//   co_await RealSeconds{s};       until real (unscaled) time has advanced by s
//   co_await Until(predicate);     until predicate() is true (polled each frame)
//   co_await SubTask(Other());     runs Other() at once, inside this task; the
//                                  outer task resumes when it finishes, and
//                                  stopping the outer task stops it
//   co_await waitObject;           any object with `bool keepWaiting() const`,
//   co_await sharedWaitObject;     by reference (it must outlive the wait) or
//                                  by shared_ptr (kept alive by the task)
// Every wait but EndOfFrame lasts at least until the next frame; waits end
// in the frame loop's resume step, EndOfFrame in its end step. Tasks resume
// in the order they were started.
//
// An exception escaping a task is written to the engine log as an exception
// and ends that task only. An exception escaping a sub-task is rethrown at
// its co_await in the outer task.
//
// Temporaries inside a co_await expression: g++ 12 destroys a lambda or a
// brace-initialised aggregate created inside the co_await expression twice.
// Closures that capture only references or pointers are unaffected (their
// destruction does nothing); anything else (a closure capturing a string by
// value, a wait object built in place) goes into a named variable first:
//   auto ready = [name] { return Loaded(name); };
//   co_await Until(ready);
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace brio::engine {

class Behaviour;

// Names a started task; stale handles are harmless (ids are never reused).
struct TaskHandle {
  int64_t id = 0;
  bool valid() const { return id != 0; }
  friend bool operator==(TaskHandle, TaskHandle) = default;
};

struct NextFrame {};
struct EndOfFrame {};
struct GameSeconds {
  float seconds;
};
struct RealSeconds {
  float seconds;
};
struct Until {
  explicit Until(std::function<bool()> predicate) : condition(std::move(predicate)) {}
  std::function<bool()> condition;
};

template <class T>
concept WaitObject = requires(const T& wait) {
  { wait.keepWaiting() } -> std::convertible_to<bool>;
};

namespace detail {

enum class WaitKind : uint8_t { Running, NextFrame, EndOfFrame, GameTime, RealTime, Condition, Object };

// The scheduler's record of one started task (shared by its sub-tasks).
struct TaskRecord {
  int64_t id = 0;
  Behaviour* owner = nullptr;
  std::coroutine_handle<> root;     // the outermost coroutine, owned here
  std::coroutine_handle<> current;  // the innermost coroutine, resumed next
  WaitKind wait = WaitKind::Running;
  int32_t firstFrame = 0;  // the first frame in which the wait may end
  double deadline = 0.0;
  std::function<bool()> condition;
  const void* object = nullptr;
  bool (*keepWaiting)(const void*) = nullptr;
  std::shared_ptr<const void> keepAlive;
  bool running = false;
  bool stopRequested = false;
};

// Records the wait of a suspending coroutine (defined by the scheduler).
void BeginWait(TaskRecord& record, std::coroutine_handle<> suspending, WaitKind kind);

template <class T>
bool PollKeepWaiting(const void* object) {
  return static_cast<const T*>(object)->keepWaiting();
}

}  // namespace detail

class FrameTask;

// Runs a frame task inside another one; see the header comment.
struct SubTask;

class FrameTask {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    detail::TaskRecord* record = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting outer task, if a sub-task
    std::exception_ptr error;              // a sub-task's escaping exception

    FrameTask get_return_object() { return FrameTask(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept {
          promise_type& promise = finished.promise();
          if (!promise.continuation) return std::noop_coroutine();
          promise.record->current = promise.continuation;
          return promise.continuation;
        }
        void await_resume() noexcept {}
      };
      return FinalAwaiter{};
    }
    void return_void() {}
    void unhandled_exception();

    template <class Wait>
    struct Awaiter {
      Wait wait;
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle suspending) { wait.Apply(*suspending.promise().record, suspending); }
      void await_resume() noexcept {}
    };
    struct KindWait {
      detail::WaitKind kind;
      double seconds = 0.0;
      std::function<bool()> condition;
      void Apply(detail::TaskRecord& record, std::coroutine_handle<> suspending);
    };
    template <class T>
    struct ObjectWait {
      const T* object;
      std::shared_ptr<const void> keepAlive;
      void Apply(detail::TaskRecord& record, std::coroutine_handle<> suspending) {
        record.object = object;
        record.keepWaiting = &detail::PollKeepWaiting<T>;
        record.keepAlive = std::move(keepAlive);
        detail::BeginWait(record, suspending, detail::WaitKind::Object);
      }
    };
    struct SubTaskAwaiter;

    Awaiter<KindWait> await_transform(NextFrame) { return {{detail::WaitKind::NextFrame, 0.0, nullptr}}; }
    Awaiter<KindWait> await_transform(EndOfFrame) { return {{detail::WaitKind::EndOfFrame, 0.0, nullptr}}; }
    Awaiter<KindWait> await_transform(GameSeconds wait) {
      return {{detail::WaitKind::GameTime, wait.seconds, nullptr}};
    }
    Awaiter<KindWait> await_transform(RealSeconds wait) {
      return {{detail::WaitKind::RealTime, wait.seconds, nullptr}};
    }
    Awaiter<KindWait> await_transform(Until wait) {
      return {{detail::WaitKind::Condition, 0.0, std::move(wait.condition)}};
    }
    SubTaskAwaiter await_transform(SubTask&& sub);
    template <WaitObject T>
    Awaiter<ObjectWait<T>> await_transform(const T& object) {
      return {{&object, nullptr}};
    }
    template <WaitObject T>
    Awaiter<ObjectWait<T>> await_transform(const std::shared_ptr<T>& object) {
      return {{object.get(), object}};
    }
  };

  FrameTask() = default;
  FrameTask(FrameTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  FrameTask& operator=(FrameTask&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~FrameTask() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  friend struct promise_type::SubTaskAwaiter;
  explicit FrameTask(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct SubTask {
  // A constructor, not an aggregate: see the note on temporaries above.
  explicit SubTask(FrameTask inner) : task(std::move(inner)) {}
  FrameTask task;
};

struct FrameTask::promise_type::SubTaskAwaiter {
  FrameTask task;
  bool await_ready() noexcept { return !task.handle_; }
  std::coroutine_handle<> await_suspend(Handle outer) {
    promise_type& inner = task.handle_.promise();
    inner.record = outer.promise().record;
    inner.continuation = outer;
    inner.record->current = task.handle_;
    inner.record->wait = detail::WaitKind::Running;
    return task.handle_;  // start the sub-task at once
  }
  void await_resume() {
    if (task.handle_ && task.handle_.promise().error) std::rethrow_exception(task.handle_.promise().error);
  }
};

inline FrameTask::promise_type::SubTaskAwaiter FrameTask::promise_type::await_transform(SubTask&& sub) {
  return {std::move(sub.task)};
}

}  // namespace brio::engine
