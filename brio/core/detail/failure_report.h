#pragma once
// The kits' way of absorbing a failure: run the work, and if it fails, write
// the failure to the engine log as an exception and hand back a neutral value.
#include <utility>

#include <brio/engine/log.h>

namespace brio {

template <class T, class Work>
T ReportFailure(T neutral, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    engine::EngineLog::CurrentException();
    return neutral;
  }
}

}  // namespace brio
