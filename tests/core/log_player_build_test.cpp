// This file is compiled as a player build compiles its callers of Log: with
// development features off, whatever the rest of the suite is built with.
#undef BRIO_DEVELOPMENT
#define BRIO_DEVELOPMENT 0

#include <gtest/gtest.h>

#include <brio/core/log.h>
#include <brio/testing/log_capture.h>

namespace {

template <class L>
concept HasDebug = requires { L::Debug(1); };

}  // namespace

static_assert(!HasDebug<brio::Log>, "Log::Debug must not exist in player builds");

TEST(LogInPlayerBuilds, DebugIsDroppedTogetherWithItsArguments) {
  brio::test::LogCapture capture;
  int evaluated = 0;
  BRIO_DEBUG("count", ++evaluated);
  brio::Log::Info("still", "here");
  EXPECT_EQ(evaluated, 0);
  auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "still here ");
}
