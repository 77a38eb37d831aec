#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <brio/core/log.h>
#include <brio/engine/log.h>
#include "support/log_capture.h"

using brio::engine::EngineLog;
using brio::engine::LogType;

using brio::test::LogCapture;
using brio::test::LogRecord;

TEST(EngineLog, JoinsArgumentsWithATrailingSpaceAndTracesOnlyErrors) {
  LogCapture capture;
  brio::Log::Warn("x", 2);
  brio::Log::Info(true, 1.5, std::string("s"));
  brio::Log::Error("bad");
  auto records = capture.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "x 2 ");
  EXPECT_EQ(records[0].type, LogType::Warning);
  EXPECT_TRUE(records[0].stackTrace.empty());
  EXPECT_EQ(records[1].text, "True 1.5 s ");
  EXPECT_EQ(records[2].type, LogType::Error);
  EXPECT_FALSE(records[2].stackTrace.empty());
}

TEST(EngineLog, SubscriberFedFromSeveralThreadsSeesEveryMessage) {
  LogCapture capture;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) brio::Log::Info(t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  auto records = capture.records();
  ASSERT_EQ(records.size(), size_t{kThreads * kEach});
  std::vector<int> next(kThreads, 0);
  for (const LogRecord& record : records) {
    int t = record.text[0] - '0';
    EXPECT_EQ(record.text, std::to_string(t) + " " + std::to_string(next[t]) + " ");
    ++next[t];
  }
}

TEST(EngineLog, UnsubscribedListenerHearsNothing) {
  int calls = 0;
  auto id = EngineLog::Subscribe([&](const std::string&, const std::string&, LogType) { ++calls; });
  brio::Log::Info("one");
  EngineLog::Unsubscribe(id);
  brio::Log::Info("two");
  EXPECT_EQ(calls, 1);
}
