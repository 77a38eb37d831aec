#pragma once
// The window manager's guard around window hooks and callbacks: a failure
// is written to the engine log as an exception naming the window's object,
// and the caller goes on.
#include <exception>
#include <string>

#include <brio/engine/log.h>
#include <brio/engine/scene_object.h>

namespace brio::detail {

template <class Call>
void GuardedHook(const engine::SceneObject* context, Call&& call) {
  try {
    call();
  } catch (...) {
    std::string what = "unknown exception";
    try {
      throw;
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
    std::string place = context != nullptr ? " (window " + context->name() + ")" : std::string();
    engine::EngineLog::Write(engine::LogType::Exception, what + place);
  }
}

}  // namespace brio::detail
