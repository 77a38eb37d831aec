/*
 * Collects log messages through a subscription held from construction to destruction. The callback
 * and the readers share one mutex, as messages may arrive from other threads.
 */
#include <brio/testing/log_capture.h>

namespace brio::test {

LogCapture::LogCapture() {
  // The callback holds `this`, so the object must stay at its address while subscribed.
  id_ = engine::EngineLog::Subscribe([this](const std::string& text, const std::string& trace, engine::LogType type) {
    std::lock_guard lock(mutex_);
    records_.push_back({text, trace, type});
  });
}

LogCapture::~LogCapture() { engine::EngineLog::Unsubscribe(id_); }

// Returns a copy, which later messages cannot change.
std::vector<LogRecord> LogCapture::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<LogRecord> LogCapture::OfType(engine::LogType type) const {
  std::lock_guard lock(mutex_);
  std::vector<LogRecord> result;
  for (const LogRecord& record : records_) {
    if (record.type == type) result.push_back(record);
  }
  return result;
}

// Takes no lock itself: CountContaining locks the mutex, which is not recursive.
bool LogCapture::Contains(const std::string& fragment) const { return CountContaining(fragment) > 0; }

size_t LogCapture::CountContaining(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const LogRecord& record : records_) {
    // A record counts once however often the fragment occurs in it; an empty fragment matches
    // every record.
    if (record.text.find(fragment) != std::string::npos) ++count;
  }
  return count;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace brio::test
