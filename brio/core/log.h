#pragma once
// Log: the front end through which the framework writes to the engine's log.
// Each call joins its arguments, each followed by one space, into one message:
// Log::Warn("x", 2) writes "x 2 ". Safe from any thread: each thread joins
// into a buffer of its own, reused from call to call, so that a message
// costs no allocation in steady state (a call made while the thread's buffer
// is in use, from a value's text form, joins into a fresh one).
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
    Write(engine::LogType::Log, msg...);
  }
  template <class... Args>
  static void Warn(const Args&... msg) {
    Write(engine::LogType::Warning, msg...);
  }
  template <class... Args>
  static void Error(const Args&... msg) {
    Write(engine::LogType::Error, msg...);
  }
#if BRIO_DEVELOPMENT
  template <class... Args>
  static void Debug(const Args&... msg) {
    Write(engine::LogType::Log, msg...);
  }
#endif

  template <class... Args>
  static std::string Build(const Args&... msg) {
    std::string text;
    Join(text, msg...);
    return text;
  }

 private:
  // The text of one message: the calling thread's buffer, emptied, or a
  // string of its own while that buffer is in use further up the stack.
  class Line {
   public:
    Line();
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    std::string& text() { return borrowed_ != nullptr ? *borrowed_ : own_; }

   private:
    std::string* borrowed_;
    std::string own_;
  };

  template <class... Args>
  static void Join(std::string& text, const Args&... msg) {
    ((AppendText(text, msg), text += ' '), ...);
  }

  template <class... Args>
  static void Write(engine::LogType type, const Args&... msg) {
    Line line;
    Join(line.text(), msg...);
    engine::EngineLog::Write(type, line.text());
  }
};

}  // namespace brio

#if BRIO_DEVELOPMENT
#define BRIO_DEBUG(...) ::brio::Log::Debug(__VA_ARGS__)
#else
#define BRIO_DEBUG(...) ((void)0)
#endif
