/*
 * Tests how FileKit replaces a file by way of a temporary one in the same folder. A successful
 * write leaves just the target, a failed one leaves the old entry and a log record, and the name
 * pattern lets leftovers be told from other files.
 */
#include <brio/core/file_kit.h>

#include <gtest/gtest.h>

#include <brio/testing/log_capture.h>
#include "support/temp_dir.h"

namespace brio::test {
namespace {

TEST(FileKitReplace, WriteReplacingCreatesOrReplacesAndLeavesNoTemporary) {
  TempDir dir;
  auto file = dir / "AB/sub/files.txt";
  ASSERT_TRUE(FileKit::WriteReplacing(file, std::string("first")));
  ASSERT_TRUE(FileKit::WriteReplacing(file, std::string("second")));
  EXPECT_EQ(ReadFile(file), "second");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "AB/sub")) {
    EXPECT_EQ(entry.path().filename(), "files.txt");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  // Two calls for one target give different names, so two writers do not share a temporary.
  EXPECT_NE(FileKit::TemporaryPath(file), FileKit::TemporaryPath(file));
}

// A file that cannot be replaced keeps what it was, and the temporary goes.
TEST(FileKitReplace, FailedReplaceIsLoggedAndKeepsTheOldFile) {
  TempDir dir;
  // A folder that is not empty cannot be replaced by a file, which makes the final step fail.
  std::filesystem::create_directories(dir.path() / "AB/taken/inside");
  LogCapture log;
  EXPECT_FALSE(FileKit::WriteReplacing(dir / "AB/taken", std::string("bytes")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "AB/taken/inside"));
  EXPECT_TRUE(log.Contains("Could not replace " + (dir / "AB/taken")));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path() / "AB")) ++entries;
  EXPECT_EQ(entries, 1u);
}

// Leftovers of a writer that died are recognised by name, and nothing else is.
TEST(FileKitReplace, TemporaryNamesAreRecognised) {
  EXPECT_TRUE(FileKit::IsTemporaryPath(FileKit::TemporaryPath("/c/AB/files.txt")));
  EXPECT_TRUE(FileKit::IsTemporaryPath("x.ab.~123-0.tmp"));
  // Each name breaks one part of the pattern: something before ".~", two numbers joined by a dash,
  // and ".tmp" at the very end of the last path component.
  for (const char* other : {"x.ab", "x.tmp", ".~1-2.tmp", "x.~1.tmp", "x.~a-2.tmp", "x.~1-2.tmp.ab", "x.~1-.tmp", "dir.~1-2.tmp/x"}) {
    EXPECT_FALSE(FileKit::IsTemporaryPath(other)) << other;
  }
}

}  // namespace
}  // namespace brio::test
