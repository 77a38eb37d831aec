#pragma once
// The frame-task scheduler: started tasks in start order, their waits, and
// their resumption by the frame loop. Not for use outside engine/.
#include <brio/engine/frame_task.h>

namespace brio::engine::detail {

class TaskScheduler {
 public:
  static TaskHandle Start(Behaviour& owner, FrameTask task);
  static void Stop(const Behaviour& owner, TaskHandle handle);
  static void StopAll(const Behaviour& owner);
  static bool IsRunning(const Behaviour& owner, TaskHandle handle);
  // Frame loop step 5: resumes every task whose wait (other than the end of
  // the frame) has ended.
  static void ResumeWaiting();
  // Frame loop step 7: resumes the tasks waiting for the end of the frame.
  static void ResumeEndOfFrame();
  // Stops every task (engine reset).
  static void StopEverything();
  static std::size_t taskCount();
};

}  // namespace brio::engine::detail
