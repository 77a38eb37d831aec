/*
 * Runs coroutine tasks on behalf of behaviours, each described by a TaskRecord that owns the
 * coroutine chain. Start runs a task at once up to its first wait; BeginWait notes what it waits
 * for, and ResumeWaiting and ResumeEndOfFrame later resume the tasks whose wait has ended. A task
 * that is stopped or finishes is destroyed by End, but its record stays in the list until Compact
 * finds no walk in progress. All of this shares one list without a lock.
 */
#include <brio/engine/detail/task_scheduler.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <brio/engine/detail/world.h>
#include <brio/engine/log.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace detail {
namespace {

// Records are held by pointer, so references to them survive the growth of the vector when a
// running task starts another.
struct Tasks {
  // Start order; a record whose root is null has ended and waits for compaction.
  std::vector<std::unique_ptr<TaskRecord>> records;
  int64_t nextId = 1;
  int walks = 0;
};

Tasks& State() {
  static Tasks* tasks = new Tasks();  // outlives static destruction: tasks may end at exit
  return *tasks;
}

void Compact() {
  Tasks& tasks = State();
  if (tasks.walks > 0) return;
  std::erase_if(tasks.records, [](const std::unique_ptr<TaskRecord>& record) { return !record->root; });
}

// Destroys the coroutine chain (running destructors of its locals).
void End(TaskRecord& record) {
  // The root is cleared before the chain is destroyed, so a destructor that stops tasks finds this
  // record already ended.
  std::coroutine_handle<> root = std::exchange(record.root, {});
  record.current = {};
  record.condition = nullptr;
  record.keepAlive.reset();
  if (root) root.destroy();
}

// Continues the innermost suspended coroutine, current, while completion is judged by the
// outermost, root. A stop requested meanwhile takes effect here, because a coroutine must not be
// destroyed while it runs.
void Resume(TaskRecord& record) {
  record.running = true;
  record.wait = WaitKind::Running;
  // Exceptions never escape: the promise logs what leaves the task's body.
  record.current.resume();
  record.running = false;
  if (record.root.done() || record.stopRequested) End(record);
}

// The clocks, read once per walk: they do not move within a frame.
struct Now {
  double gameTime = Time::timeAsDouble();
  double realTime = Time::realtimeSinceStartupAsDouble();
};

bool WaitEnded(TaskRecord& record, const Now& now) {
  switch (record.wait) {
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame: return true;
    case WaitKind::GameTime: return now.gameTime >= record.deadline;
    case WaitKind::RealTime: return now.realTime >= record.deadline;
    case WaitKind::Condition: return record.condition();
    case WaitKind::Object: return !record.keepWaiting(record.object);
    case WaitKind::Running: return false;
  }
  return false;
}

// Walks by index and reads the size anew each time, as a resumed task may append records. The
// raised walk count keeps Compact from moving or freeing any of them.
template <class Ready>
void ResumeWhere(Ready ready) {
  Tasks& tasks = State();
  ReleaseHold hold;
  ++tasks.walks;
  const int32_t frame = Time::frameCount();
  const Now now;
  // Tasks started during the walk are appended; their waits begin in a later frame.
  for (std::size_t i = 0; i < tasks.records.size(); ++i) {
    TaskRecord& record = *tasks.records[i];
    if (!record.root || record.running || frame < record.firstFrame || !ready(record)) continue;
    bool ended;
    try {
      ended = WaitEnded(record, now);
    } catch (...) {
      EngineLog::CurrentException();  // a failing condition ends its task
      End(record);
      continue;
    }
    if (ended) Resume(record);
  }
  --tasks.walks;
  Compact();
}

// Ended tasks and tasks of another behaviour are not found, so a stale or foreign handle has no
// effect.
TaskRecord* Find(const Behaviour& owner, TaskHandle handle) {
  for (auto& record : State().records) {
    if (record->id == handle.id && record->root && record->owner == &owner) return record.get();
  }
  return nullptr;
}

void StopRecord(TaskRecord& record) {
  if (record.running) {
    record.stopRequested = true;  // ended as soon as it suspends
  } else {
    End(record);
  }
}

}  // namespace

void BeginWait(TaskRecord& record, std::coroutine_handle<> suspending, WaitKind kind) {
  record.current = suspending;
  record.wait = kind;
  int32_t frame = Time::frameCount();
  bool endStepAhead = kind == WaitKind::EndOfFrame && TheWorld().phase == FramePhase::Running;
  // In frame 10 a wait is first looked at in frame 11, even one of zero seconds. Only an
  // end-of-frame wait begun in the Running phase can still end in frame 10.
  record.firstFrame = endStepAhead ? frame : frame + 1;
}

TaskHandle TaskScheduler::Start(Behaviour& owner, FrameTask task) {
  if (!task.valid()) return {};
  Tasks& tasks = State();
  auto record = std::make_unique<TaskRecord>();
  record->id = tasks.nextId++;
  record->owner = &owner;
  // The record takes over the coroutine from the FrameTask; from here on End destroys it.
  FrameTask::Handle root = task.Release();
  root.promise().record = record.get();
  record->root = root;
  record->current = root;
  TaskRecord& started = *record;
  tasks.records.push_back(std::move(record));
  // Copied before the task runs, since the record may be gone once Resume returns. The handle of a
  // task that finished at once is simply no longer running.
  TaskHandle handle{started.id};
  ReleaseHold hold;
  Resume(started);
  Compact();
  return handle;
}

void TaskScheduler::Stop(const Behaviour& owner, TaskHandle handle) {
  if (TaskRecord* record = Find(owner, handle)) StopRecord(*record);
  Compact();
}

void TaskScheduler::StopAll(const Behaviour& owner) {
  Tasks& tasks = State();
  // Destroying a task runs destructors that may stop further tasks; counting as a walk keeps the
  // nested Compact from shrinking the list under this loop.
  ++tasks.walks;
  for (std::size_t i = 0; i < tasks.records.size(); ++i) {
    TaskRecord& record = *tasks.records[i];
    if (record.root && record.owner == &owner) StopRecord(record);
  }
  --tasks.walks;
  Compact();
}

bool TaskScheduler::IsRunning(const Behaviour& owner, TaskHandle handle) {
  TaskRecord* record = Find(owner, handle);
  return record != nullptr && !record->stopRequested;
}

void TaskScheduler::ResumeWaiting() {
  ResumeWhere([](const TaskRecord& record) { return record.wait != WaitKind::EndOfFrame; });
}

void TaskScheduler::ResumeEndOfFrame() {
  ResumeWhere([](const TaskRecord& record) { return record.wait == WaitKind::EndOfFrame; });
}

void TaskScheduler::StopEverything() {
  Tasks& tasks = State();
  ++tasks.walks;
  // Ended records pass through harmlessly, as End skips a null root.
  for (std::size_t i = 0; i < tasks.records.size(); ++i) StopRecord(*tasks.records[i]);
  --tasks.walks;
  Compact();
}

// A running task that was asked to stop no longer counts, although its record still exists.
std::size_t TaskScheduler::taskCount() {
  const auto& records = State().records;
  return static_cast<std::size_t>(
      std::count_if(records.begin(), records.end(), [](const auto& record) { return record->root && !record->stopRequested; }));
}

}  // namespace detail

void FrameTask::promise_type::unhandled_exception() {
  if (continuation) {
    error = std::current_exception();  // rethrown at the outer task's co_await
  } else {
    EngineLog::CurrentException();
  }
}

// The deadline is fixed when the wait begins. At game time 2.5 a wait of 0.5 seconds ends in the
// first later frame whose clock reads 3.0 or more, so it may overshoot by part of a frame.
void FrameTask::promise_type::KindWait::Apply(detail::TaskRecord& record, std::coroutine_handle<> suspending) {
  if (kind == detail::WaitKind::GameTime) record.deadline = Time::timeAsDouble() + seconds;
  if (kind == detail::WaitKind::RealTime) record.deadline = Time::realtimeSinceStartupAsDouble() + seconds;
  if (kind == detail::WaitKind::Condition) record.condition = std::move(condition);
  detail::BeginWait(record, suspending, kind);
}

}  // namespace brio::engine
