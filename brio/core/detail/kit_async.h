#pragma once
// The asynchronous twin of a kit operation: run it on the thread pool, and
// turn a false result into a failure with `failure` as its message.
#include <functional>
#include <memory>
#include <string>

#include <brio/engine/error.h>
#include <brio/schedule/wait_run_on_thread.h>

namespace brio {

inline std::shared_ptr<WaitRunOnThread> RunKitAsync(std::function<bool()> work, std::string failure) {
  return WaitRunOnThread::Get([work = std::move(work), failure = std::move(failure)] {
    if (!work()) throw Error(failure);
  });
}

}  // namespace brio
