/*
 * Writes small texts through upgrade::WriteReplacing into a temporary folder, then lists the
 * target's folder to see both the result and any temporary left beside it. One test replaces a
 * file that exists, the other aims at a target that cannot be replaced.
 */
#include <brio/launcher/cache_file.h>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace brio::test {
namespace {

TEST(CacheFile, WriteReplacingCreatesOrReplacesAndLeavesNoTemporary) {
  TempDir dir;
  auto file = dir / "AB/sub/files.txt";
  ASSERT_TRUE(upgrade::WriteReplacing(file, std::string("first")));
  ASSERT_TRUE(upgrade::WriteReplacing(file, std::string("second")));
  EXPECT_EQ(ReadFile(file), "second");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "AB/sub")) {
    EXPECT_EQ(entry.path().filename(), "files.txt");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  // Two calls for one target give different names, so two writes of it do not share a temporary.
  EXPECT_NE(upgrade::TemporaryPathFor(file), upgrade::TemporaryPathFor(file));
}

// A file that cannot be replaced keeps what it was, and the temporary goes.
TEST(CacheFile, FailedReplaceIsLoggedAndKeepsTheOldFile) {
  TempDir dir;
  // A folder with content stands at the target path, and a file cannot take its place.
  std::filesystem::create_directories(dir.path() / "AB/taken/inside");
  LogCapture log;
  EXPECT_FALSE(upgrade::WriteReplacing(dir / "AB/taken", std::string("bytes")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "AB/taken/inside"));
  EXPECT_TRUE(log.Contains("Could not replace " + (dir / "AB/taken")));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path() / "AB")) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace brio::test
