#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <brio/core/log.h>
#include <brio/engine/log.h>
#include <brio/testing/log_capture.h>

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

// Each listener's owner is deleted right after Unsubscribe returns, as the
// owner of a listener does in its destructor, while four threads log without
// pause. A call that still arrives finds its owner marked gone, or freed.
TEST(EngineLogConcurrency, UnsubscribeReturnsOnlyOnceNoCallOfTheListenerCanStillRun) {
  struct Owner {
    std::atomic<bool> gone{false};
    std::atomic<int> calls{0};
  };
  std::atomic<bool> stop{false};
  std::atomic<int> lateCalls{0};
  std::vector<std::thread> loggers;
  for (int t = 0; t < 4; ++t) {
    loggers.emplace_back([&stop] {
      while (!stop.load()) EngineLog::Write(LogType::Log, "busy");
    });
  }
  for (int round = 0; round < 2000; ++round) {
    auto* owner = new Owner;
    int64_t id = EngineLog::Subscribe([owner, &lateCalls](const std::string&, const std::string&, LogType) {
      if (owner->gone.load()) ++lateCalls;
      ++owner->calls;
    });
    while (round % 16 == 0 && owner->calls.load() == 0) std::this_thread::yield();  // some rounds: mid-stream
    EngineLog::Unsubscribe(id);
    owner->gone = true;
    delete owner;
  }
  stop = true;
  for (auto& logger : loggers) logger.join();
  EXPECT_EQ(lateCalls.load(), 0);
}

// What a listener may do to the listener list from inside its own call:
// none of it deadlocks, and an unsubscribed listener is not called again,
// not even for the message being delivered.
TEST(EngineLogConcurrency, ListenersChangingTheListFromInsideTheirCall) {
  struct Case {
    const char* name;
    // Runs inside the first listener's first call; `second` is the id of the
    // listener subscribed after it.
    std::function<void(int64_t self, int64_t second, std::vector<int64_t>& added)> action;
    int firstCalls, secondCalls;  // for three messages
  };
  const Case cases[] = {
      {"unsubscribes itself", [](int64_t self, int64_t, auto&) { EngineLog::Unsubscribe(self); }, 1, 3},
      {"unsubscribes the next listener", [](int64_t, int64_t second, auto&) { EngineLog::Unsubscribe(second); }, 3, 0},
      {"subscribes another", [](int64_t, int64_t, auto& added) {
         added.push_back(EngineLog::Subscribe([](const std::string&, const std::string&, LogType) {}));
       }, 3, 3},
      {"logs", [](int64_t, int64_t, auto&) { EngineLog::Write(LogType::Warning, "from inside"); }, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> firstCalls{0}, secondCalls{0};
    std::atomic<int64_t> firstId{0}, secondId{0};
    std::vector<int64_t> added;
    std::once_flag once;
    firstId = EngineLog::Subscribe([&](const std::string&, const std::string&, LogType) {
      ++firstCalls;
      std::call_once(once, [&] { c.action(firstId.load(), secondId.load(), added); });
    });
    secondId = EngineLog::Subscribe([&](const std::string&, const std::string&, LogType) { ++secondCalls; });
    EngineLog::Write(LogType::Log, "one");
    EngineLog::Write(LogType::Log, "two");
    EngineLog::Write(LogType::Log, "three");
    EngineLog::Unsubscribe(firstId);
    EngineLog::Unsubscribe(secondId);
    for (int64_t id : added) EngineLog::Unsubscribe(id);
    EXPECT_EQ(firstCalls.load(), c.firstCalls);
    EXPECT_EQ(secondCalls.load(), c.secondCalls);
  }
}

// Every logging thread's listener unsubscribes itself on its first call at
// the same moment: none waits for another.
TEST(EngineLogConcurrency, ListenersUnsubscribingThemselvesOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  std::atomic<int> inside{0};
  std::vector<std::atomic<int64_t>> ids(kThreads);
  std::vector<std::atomic<int>> calls(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    ids[t] = EngineLog::Subscribe([&, t](const std::string& text, const std::string&, LogType) {
      if (text != std::to_string(t)) return;
      ++calls[t];
      ++inside;
      while (inside.load() < kThreads) std::this_thread::yield();  // all four are inside their call
      EngineLog::Unsubscribe(ids[t]);
    });
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 3; ++i) EngineLog::Write(LogType::Log, std::to_string(t));
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(calls[t].load(), 1) << t;
}
