/*
 * Sends each log message to stderr, when echo is on and the level admits it, and then to the
 * subscribed listeners on the logging thread. Errors, asserts and exceptions also carry a stack
 * trace. Settings and listeners live in one process-wide state, while message and trace buffers
 * belong to each thread.
 */
#include <brio/engine/log.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <brio/engine/detail/listener_registry.h>

namespace brio::engine {
namespace {

struct LogState {
  detail::ListenerRegistry listeners;
  std::atomic<bool> echo{false};
  std::atomic<int> echoLevel{static_cast<int>(LogType::Warning)};
  std::mutex consoleMutex;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging may happen during exit
  return *state;
}

// A thread's message and trace buffers, reused for every message it logs.
// Buffers grown by an unusually long message are let go again.
struct ThreadBuffers {
  std::string condition;
  std::string trace;
};
constexpr size_t kKeptBufferSize = 64 * 1024;

void Trim(std::string& buffer) {
  // Swapping with a fresh string gives the memory back; clear() would keep the capacity.
  if (buffer.capacity() > kKeptBufferSize) std::string().swap(buffer);
}

// The levels rank as Log, then Warning, then the other three together, whatever the enum's order.
// With level Warning a Log message is held back; levels Error, Assert and Exception all admit the
// same three types.
bool Mirrors(LogType type, LogType level) {
  if (level == LogType::Log) return true;
  if (level == LogType::Warning) return type != LogType::Log;
  return type != LogType::Log && type != LogType::Warning;
}

std::string Demangle(const char* symbol) {
  // backtrace_symbols gives "binary(mangled+0x12) [0xaddr]".
  std::string line = symbol;
  auto open = line.find('(');
  // The search starts at the parenthesis so that a '+' in the binary's path, as in
  // "/opt/c++/app(_Z3foov+0x12)", is not taken for the offset.
  auto plus = line.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  // Names that are not mangled C++, such as main, fail to demangle and leave the line as it was.
  if (status != 0 || demangled == nullptr) return line;
  std::string result = line.substr(0, open + 1) + demangled + line.substr(plus);
  std::free(demangled);
  return result;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

// `skip` counts from this function's own frame, so 0 includes it. Skipped frames still use up part
// of the 64 captured.
std::string CaptureStackTrace(int skip) {
  void* frames[64];
  int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  std::string trace;
  for (int i = skip; symbols != nullptr && i < count; ++i) {
    if (!trace.empty()) trace += '\n';
    trace += Demangle(symbols[i]);
  }
  // The array and its strings are one allocation, so a single free releases both; it may be null,
  // which leaves the trace empty.
  std::free(symbols);
  return trace;
}

void EngineLog::Write(LogType type, std::string_view message) {
  LogState& state = State();
  if (state.echo.load(std::memory_order_relaxed) &&
      Mirrors(type, static_cast<LogType>(state.echoLevel.load(std::memory_order_relaxed)))) {
    std::string_view name = LogTypeName(type);
    std::lock_guard lock(state.consoleMutex);
    // A string_view need not end in a null byte, so the lengths are passed explicitly.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(message.size()),
                 message.data());
  }
  // Must come before the buffers are touched, since the outer call on this thread is still using
  // them for its listeners. The echo above has already happened, so a nested message can still
  // reach stderr.
  if (detail::ListenerRegistry::InsideCall()) return;  // a listener logging from inside its own call
  thread_local ThreadBuffers buffers;
  std::string& condition = buffers.condition;
  std::string& trace = buffers.trace;
  condition.assign(message);
  trace.clear();
  if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) {
    trace = CaptureStackTrace(2);
  }
  state.listeners.CallAll(condition, trace, type);
  Trim(condition);
  Trim(trace);
}

void EngineLog::Exception(const std::exception& error) { Write(LogType::Exception, error.what()); }

// Call it only while an exception is being handled: a bare throw with none active ends the process
// through std::terminate.
void EngineLog::CurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    Exception(error);
  } catch (...) {
    Write(LogType::Exception, "unknown exception");
  }
}

int64_t EngineLog::Subscribe(LogListener listener) { return State().listeners.Add(std::move(listener)); }

void EngineLog::Unsubscribe(int64_t id) { State().listeners.Remove(id); }

void EngineLog::SetConsoleLevel(LogType level) { State().echoLevel.store(static_cast<int>(level)); }
void EngineLog::SetConsoleEcho(bool on) { State().echo.store(on); }

}  // namespace brio::engine
