/*
 * Runs the folder operations on real files in temporary folders and checks what is on disk
 * afterwards. The failures tested here surface as log records instead of exceptions, so those
 * tests hold a LogCapture, count its records and then check that files which had to survive are
 * still there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <brio/core/directory_kit.h>
#include <brio/testing/log_capture.h>
#include "support/temp_dir.h"

namespace {

using brio::DirectoryKit;
using brio::test::LogCapture;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

// Sets the file time to the given age before now, so a larger age means an older file.
void SetAge(const std::string& file, std::chrono::hours age) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

TEST(DirectoryKit, CopyDropsOnlyTheLeadingSourcePath) {
  struct Case {
    std::string from, file, to, expected;
  };
  // Only the prefix is swapped: with source "a", the file "a/ba/x" leaves "ba/x" and lands in
  // "c/ba/x". Replacing each "a" in the text would spoil that path.
  const Case cases[] = {
      {"a/b", "a/b/x/y.txt", "c", "c/x/y.txt"},
      // The source's text appears again inside the file's path.
      {"a", "a/ba/x", "c", "c/ba/x"},
      {"a", "a/a/a", "c", "c/a/a"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The content is the file's own path, so reading the target shows which file was copied there.
    WriteFile(dir / c.file, c.file);
    // Relative paths, as a caller in the working folder would pass them.
    fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back right after the copy,
    // before the temporary folder goes away.
    fs::current_path(dir.path());
    DirectoryKit::Copy(c.from, c.to, true);
    fs::current_path(previous);
    EXPECT_EQ(ReadFile(dir / c.expected), c.file) << c.from << " " << c.file;
  }
}

TEST(DirectoryKit, CopyWithoutOverKeepsTargetsAsNewAsTheirSource) {
  TempDir dir;
  WriteFile(dir / "src/same.txt", "new same");
  WriteFile(dir / "src/older.txt", "new older");
  WriteFile(dir / "dst/same.txt", "kept");
  WriteFile(dir / "dst/older.txt", "replaced");
  // Ages are set after the writes, since writing renews the file time. same.txt has a target one
  // hour newer than its source and is kept; older.txt has a target three hours old and a source
  // just written, so it is replaced.
  SetAge(dir / "src/same.txt", std::chrono::hours(2));
  SetAge(dir / "dst/same.txt", std::chrono::hours(1));
  SetAge(dir / "dst/older.txt", std::chrono::hours(3));
  DirectoryKit::Copy(dir / "src", dir / "dst", false);
  EXPECT_EQ(ReadFile(dir / "dst/same.txt"), "kept");
  EXPECT_EQ(ReadFile(dir / "dst/older.txt"), "new older");
  // With over set, the newer target no longer protects itself.
  DirectoryKit::Copy(dir / "src", dir / "dst", true);
  EXPECT_EQ(ReadFile(dir / "dst/same.txt"), "new same");
}

TEST(DirectoryKit, CopyFromMissingFolderLogsAnError) {
  TempDir dir;
  LogCapture log;
  DirectoryKit::Copy(dir / "none", dir / "dst", true);
  EXPECT_EQ(log.OfType(brio::engine::LogType::Error).size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "dst"));
}

TEST(DirectoryKit, MoveReplacesTheTargetTree) {
  TempDir dir;
  WriteFile(dir / "src/a/1.txt", "one");
  WriteFile(dir / "dst/stale.txt", "stale");
  DirectoryKit::Move(dir / "src", dir / "dst");
  EXPECT_EQ(ReadFile(dir / "dst/a/1.txt"), "one");
  // The old target is replaced, not merged with the source.
  EXPECT_FALSE(fs::exists(dir / "dst/stale.txt"));
  EXPECT_FALSE(fs::exists(dir / "src"));
}

TEST(DirectoryKit, MoveKeepsTheSourceWhenTheCopyFails) {
  TempDir dir;
  WriteFile(dir / "src/a/1.txt", "one");
  WriteFile(dir / "dst", "a file where the target folder should go");
  LogCapture log;
  // dst is a file, so dst/inner cannot be created and the copy fails. The source may be deleted
  // only after a complete copy, otherwise the data would be lost here.
  DirectoryKit::Move(dir / "src", dir / "dst/inner");
  EXPECT_EQ(ReadFile(dir / "src/a/1.txt"), "one");
  EXPECT_FALSE(log.OfType(brio::engine::LogType::Error).empty());
}

TEST(DirectoryKit, MoveIntoItselfIsRefused) {
  TempDir dir;
  WriteFile(dir / "src/a.txt", "one");
  // The same folder, a folder inside it, and a spelling that equals the source only once ".." is
  // resolved. Comparing the raw texts would miss the last one.
  for (const std::string& to : {dir / "src", dir / "src/inner", dir / "src/../src"}) {
    LogCapture log;
    DirectoryKit::Move(dir / "src", to);
    EXPECT_EQ(ReadFile(dir / "src/a.txt"), "one") << to;
    EXPECT_EQ(log.OfType(brio::engine::LogType::Error).size(), 1u) << to;
  }
  EXPECT_FALSE(fs::exists(dir / "src/inner"));
}

TEST(DirectoryKit, CreateDeleteAndSize) {
  TempDir dir;
  DirectoryKit::CreateDirectory(dir / "n/m");
  // Creating a folder that exists already must do no harm.
  DirectoryKit::CreateDirectory(dir / "n/m");
  EXPECT_TRUE(fs::is_directory(dir / "n/m"));
  WriteFile(dir / "n/one.bin", std::string(10, 'x'));
  WriteFile(dir / "n/m/two.bin", std::string(32, 'y'));
  // Subfolders count too: 10 + 32 bytes.
  EXPECT_EQ(DirectoryKit::GetDirectorySize(dir / "n"), 42);
  EXPECT_EQ(DirectoryKit::GetDirectorySize(dir / "missing"), 0);

  LogCapture log;
  DirectoryKit::Delete(dir / "n", false);  // not empty: kept, reported
  EXPECT_TRUE(fs::exists(dir / "n"));
  EXPECT_EQ(log.OfType(brio::engine::LogType::Exception).size(), 1u);
  DirectoryKit::Delete(dir / "n", true);
  EXPECT_FALSE(fs::exists(dir / "n"));
  DirectoryKit::Delete(dir / "n", true);  // missing: nothing happens
  // The capture spans all three deletes, so a total of one means that the recursive delete and the
  // one on a missing folder logged nothing.
  EXPECT_EQ(log.records().size(), 1u);
}

}  // namespace
