#pragma once
// The engine's log: messages at five levels, a stack trace for errors,
// assertions and exceptions, and subscribers that receive every message on
// the thread that logged it. Safe to use from any thread; writing a message
// allocates nothing in steady state (errors add their stack trace).
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace brio::engine {

// The names of these levels are part of the log file format.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log" or "Exception".
std::string_view LogTypeName(LogType type);

// condition: the message; stackTrace: "" for Warning and Log.
using LogListener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class EngineLog {
 public:
  // Writes one message. A stack trace is captured for Error, Assert and Exception.
  static void Write(LogType type, std::string_view message);
  // Writes the exception's message at the Exception level.
  static void Exception(const std::exception& error);
  // Writes the currently handled exception (call inside a catch block).
  static void CurrentException();

  // Listeners are called on the logging thread, possibly on several threads
  // at once, in the order they subscribed; a message costs no lock and no
  // copy of the list. A listener may log itself (it is not called for its
  // own message recursively on the same thread), and may subscribe or
  // unsubscribe listeners, itself included, from inside its call. Returns an
  // id for Unsubscribe.
  static int64_t Subscribe(LogListener listener);
  // Once Unsubscribe returns, the listener is not called again and no call
  // of it is still running, so its owner may go at once. Called from inside
  // a listener's call it cannot wait for calls on other threads (that could
  // wait for itself): it only makes sure no new call begins, this thread's
  // current message included.
  static void Unsubscribe(int64_t id);

  // Mirror messages of at least this level to standard error (off by default
  // in tests; the player turns it on). Warning mirrors Error, Assert,
  // Exception and Warning; Log mirrors everything.
  static void SetConsoleLevel(LogType level);
  static void SetConsoleEcho(bool on);
};

// The calling thread's stack, one frame a line, skipping `skip` inner frames.
std::string CaptureStackTrace(int skip = 1);

}  // namespace brio::engine
