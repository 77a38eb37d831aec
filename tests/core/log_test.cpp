/*
 * Pins how the log joins its arguments into text: a space follows each one, the last included, and
 * a null C string adds nothing else.
 */
#include <gtest/gtest.h>

#include <string>

#include <brio/core/log.h>
#include <brio/testing/log_capture.h>

using brio::engine::LogType;
using brio::test::LogCapture;

TEST(Log, DebugInDevelopmentBuildsWritesAPlainMessage) {
  LogCapture capture;
  int evaluated = 0;
  // The increment shows that the argument is evaluated exactly once.
  BRIO_DEBUG("count", ++evaluated);
  EXPECT_EQ(evaluated, 1);
  auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "count 1 ");
  EXPECT_EQ(records[0].type, LogType::Log);
}

TEST(Log, AbsentTextJoinsAsEmpty) {
  const char* absent = nullptr;
  EXPECT_EQ(brio::Log::Build("a", absent, 1), "a  1 ");
}
