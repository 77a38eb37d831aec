#include "schedule/wait_run_on_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "engine/manual_reset_event.h"
#include "support/log_capture.h"

using brio::WaitRunOnThread;
using brio::engine::ManualResetEvent;

namespace {

TEST(WaitRunOnThread, KeepsWaitingUntilTheActionHasReturnedOnAPoolThread) {
  ManualResetEvent gate;
  std::thread::id ranOn;
  std::string written;
  auto wait = WaitRunOnThread::Get([&] {
    gate.Wait();
    ranOn = std::this_thread::get_id();
    written = "result";
  });
  EXPECT_TRUE(wait->keepWaiting());
  EXPECT_FALSE(wait->done());
  gate.Set();
  wait->Wait();
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_EQ(wait->error(), "");
  EXPECT_EQ(written, "result");  // the action's writes are visible once done
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(WaitRunOnThread, FailingActionEndsTheWaitWithItsMessageAndLogsIt) {
  brio::test::LogCapture capture;
  auto wait = WaitRunOnThread::Get([] { throw std::runtime_error("disk full"); });
  wait->Wait();
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_EQ(wait->error(), "disk full");
  const auto exceptions = capture.OfType(brio::engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].text.find("disk full"), std::string::npos);
}

TEST(WaitRunOnThread, ManyConcurrentActionsEachPublishTheirOwnOutcome) {
  constexpr int kActions = 64;
  std::shared_ptr<WaitRunOnThread> waits[kActions];
  for (int i = 0; i < kActions; ++i) {
    waits[i] = WaitRunOnThread::Get([i] {
      if (i % 3 == 0) throw std::runtime_error("failed " + std::to_string(i));
    });
  }
  for (int i = 0; i < kActions; ++i) {
    // Polled as a frame would, never blocking.
    while (waits[i]->keepWaiting()) std::this_thread::yield();
    EXPECT_EQ(waits[i]->error(), i % 3 == 0 ? "failed " + std::to_string(i) : "");
  }
}

}  // namespace
