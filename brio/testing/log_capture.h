#pragma once
// LogCapture: records every engine log message while it lives (from any
// thread), for tests that check what was logged:
//   brio::test::LogCapture log;
//   ...
//   EXPECT_TRUE(log.Contains("Bundle not found"));
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <brio/engine/log.h>

namespace brio::test {

struct LogRecord {
  std::string text;
  std::string stackTrace;
  engine::LogType type;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  // Records of one level, or whose text contains `fragment`.
  std::vector<LogRecord> OfType(engine::LogType type) const;
  bool Contains(const std::string& fragment) const;
  size_t CountContaining(const std::string& fragment) const;
  void Clear();

 private:
  int64_t id_;
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

}  // namespace brio::test
