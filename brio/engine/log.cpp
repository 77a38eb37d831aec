#include <brio/engine/log.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace brio::engine {
namespace {

struct Listener {
  int64_t id;
  LogListener callback;
};
using ListenerList = std::vector<Listener>;

// Listeners are published as an immutable snapshot, so that writing a message
// never holds a lock while a listener runs (a listener may log in turn).
struct LogState {
  std::mutex mutex;
  std::shared_ptr<const ListenerList> listeners = std::make_shared<ListenerList>();
  int64_t nextId = 1;
  std::atomic<bool> echo{false};
  std::atomic<int> echoLevel{static_cast<int>(LogType::Warning)};
  std::mutex consoleMutex;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging may happen during exit
  return *state;
}

thread_local int t_depth = 0;

bool Mirrors(LogType type, LogType level) {
  if (level == LogType::Log) return true;
  if (level == LogType::Warning) return type != LogType::Log;
  return type != LogType::Log && type != LogType::Warning;
}

std::string Demangle(const char* symbol) {
  // backtrace_symbols gives "binary(mangled+0x12) [0xaddr]".
  std::string line = symbol;
  auto open = line.find('(');
  auto plus = line.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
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

std::string CaptureStackTrace(int skip) {
  void* frames[64];
  int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  std::string trace;
  for (int i = skip; symbols != nullptr && i < count; ++i) {
    if (!trace.empty()) trace += '\n';
    trace += Demangle(symbols[i]);
  }
  std::free(symbols);
  return trace;
}

void EngineLog::Write(LogType type, std::string_view message) {
  LogState& state = State();
  std::string condition(message);
  std::string trace;
  if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) {
    trace = CaptureStackTrace(2);
  }
  if (state.echo.load(std::memory_order_relaxed) &&
      Mirrors(type, static_cast<LogType>(state.echoLevel.load(std::memory_order_relaxed)))) {
    std::lock_guard lock(state.consoleMutex);
    std::fprintf(stderr, "[%s] %s\n", std::string(LogTypeName(type)).c_str(), condition.c_str());
  }
  if (t_depth > 0) return;  // a listener logging from inside its own call
  std::shared_ptr<const ListenerList> listeners;
  {
    std::lock_guard lock(state.mutex);
    listeners = state.listeners;
  }
  ++t_depth;
  for (const Listener& listener : *listeners) {
    try {
      listener.callback(condition, trace, type);
    } catch (...) {
      // A failing listener must not take the logging thread down with it.
    }
  }
  --t_depth;
}

void EngineLog::Exception(const std::exception& error) { Write(LogType::Exception, error.what()); }

void EngineLog::CurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    Exception(error);
  } catch (...) {
    Write(LogType::Exception, "unknown exception");
  }
}

int64_t EngineLog::Subscribe(LogListener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  auto next = std::make_shared<ListenerList>(*state.listeners);
  int64_t id = state.nextId++;
  next->push_back({id, std::move(listener)});
  state.listeners = std::move(next);
  return id;
}

void EngineLog::Unsubscribe(int64_t id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  auto next = std::make_shared<ListenerList>();
  for (const Listener& listener : *state.listeners) {
    if (listener.id != id) next->push_back(listener);
  }
  state.listeners = std::move(next);
}

void EngineLog::SetConsoleLevel(LogType level) { State().echoLevel.store(static_cast<int>(level)); }
void EngineLog::SetConsoleEcho(bool on) { State().echo.store(on); }

}  // namespace brio::engine
