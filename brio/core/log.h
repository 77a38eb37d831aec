#pragma once
// Log: the front end through which the framework writes to the engine's log.
// Each call joins its arguments, each followed by one space, into one message:
// Log::Warn("x", 2) writes "x 2 ". Safe from any thread: every call builds its
// own text.
//
// Log::Debug exists in development builds only. Write it through BRIO_DEBUG(...)
// so that release builds drop the call together with the evaluation of its
// arguments.
#include <string>

#include <brio/core/text.h>
#include <brio/engine/log.h>

namespace brio {

class Log {
 public:
  template <class... Args>
  static void Info(const Args&... msg) {
    engine::EngineLog::Write(engine::LogType::Log, Build(msg...));
  }
  template <class... Args>
  static void Warn(const Args&... msg) {
    engine::EngineLog::Write(engine::LogType::Warning, Build(msg...));
  }
  template <class... Args>
  static void Error(const Args&... msg) {
    engine::EngineLog::Write(engine::LogType::Error, Build(msg...));
  }
#if BRIO_DEVELOPMENT
  template <class... Args>
  static void Debug(const Args&... msg) {
    engine::EngineLog::Write(engine::LogType::Log, Build(msg...));
  }
#endif

  template <class... Args>
  static std::string Build(const Args&... msg) {
    std::string text;
    ((text += ToText(msg), text += ' '), ...);
    return text;
  }
};

}  // namespace brio

#if BRIO_DEVELOPMENT
#define BRIO_DEBUG(...) ::brio::Log::Debug(__VA_ARGS__)
#else
#define BRIO_DEBUG(...) ((void)0)
#endif
