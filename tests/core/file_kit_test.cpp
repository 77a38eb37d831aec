/*
 * Exercises FileKit on real files in temporary directories, with short checks of PathKit and
 * ApplicationKit at the end. The tests separate three kinds of outcome: a missing file mostly
 * gives a neutral value in silence, a blocked path gives a failure value and an Exception record,
 * and an unknown hash format throws. LogCapture is set up before the calls whose records are
 * counted. The async variants hand back an object to wait on, whose error text is empty on
 * success.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <brio/core/application_kit.h>
#include <brio/core/file_kit.h>
#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/testing/log_capture.h>
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using brio::FileKit;
using brio::engine::LogType;
using brio::test::LogCapture;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(FileKit, WritesCreateMissingFoldersAndReplaceTheFile) {
  TempDir dir;
  std::string path = dir / "a/b/c.txt";
  EXPECT_TRUE(FileKit::WriteAllText(path, "first longer text"));
  EXPECT_TRUE(FileKit::WriteText(path, "h\xC3\xA9llo"));
  EXPECT_EQ(ReadFile(path), "h\xC3\xA9llo");  // UTF-8 without a byte-order mark
  // The explicit length keeps the leading zero byte, at which a plain literal would end.
  EXPECT_TRUE(FileKit::WriteAllBytes(dir / "x/y.bin", Bytes(std::string("\0\1\2", 3))));
  EXPECT_EQ(FileKit::ReadAllBytes(dir / "x/y.bin"), Bytes(std::string("\0\1\2", 3)));
  // Five characters but six bytes, because the accented letter takes two in UTF-8.
  EXPECT_EQ(FileKit::GetFileSize(path), 6);
}

// A missing source is an ordinary result here, not a failure: callers get false, 0, an empty
// string or nullopt. Only ReadAllBytes lets them tell a missing file from an empty one.
TEST(FileKit, MissingFilesGiveNeutralResultsWithoutLogging) {
  TempDir dir;
  LogCapture log;
  std::string missing = dir / "none.txt";
  EXPECT_FALSE(FileKit::Delete(missing));
  EXPECT_FALSE(FileKit::Copy(missing, dir / "to.txt"));
  EXPECT_FALSE(FileKit::Move(missing, dir / "to.txt"));
  EXPECT_EQ(FileKit::GetFileSize(missing), 0);
  EXPECT_EQ(FileKit::ReadAllText(missing), "");
  EXPECT_EQ(FileKit::ReadAllBytes(missing), std::nullopt);
  EXPECT_FALSE(fs::exists(dir / "to.txt"));
  EXPECT_TRUE(log.records().empty());
}

TEST(FileKit, CopyAndMoveReplaceTheTargetAndCreateItsFolder) {
  TempDir dir;
  WriteFile(dir / "src.txt", "source");
  // The old target is longer than the source, so a copy that did not truncate it would leave a
  // visible tail.
  WriteFile(dir / "old/dst.txt", "an older and longer target");
  EXPECT_TRUE(FileKit::Copy(dir / "src.txt", dir / "old/dst.txt"));
  EXPECT_EQ(ReadFile(dir / "old/dst.txt"), "source");
  EXPECT_TRUE(FileKit::Move(dir / "src.txt", dir / "new/deep/moved.txt"));
  EXPECT_FALSE(fs::exists(dir / "src.txt"));
  EXPECT_EQ(ReadFile(dir / "new/deep/moved.txt"), "source");
  EXPECT_TRUE(FileKit::Delete(dir / "new/deep/moved.txt"));
  EXPECT_FALSE(fs::exists(dir / "new/deep/moved.txt"));
}

TEST(FileKit, CopyOrMoveOntoItselfKeepsTheFile) {
  TempDir dir;
  WriteFile(dir / "same.txt", "content");
  EXPECT_TRUE(FileKit::Copy(dir / "same.txt", dir / "same.txt"));
  // The second path is spelled differently but names the same file, so comparing the two strings
  // would not be enough to notice it. Clearing the target first would lose the content.
  EXPECT_TRUE(FileKit::Move(dir / "same.txt", dir / "./same.txt"));
  EXPECT_EQ(ReadFile(dir / "same.txt"), "content");
}

TEST(FileKit, ReadAllTextHonoursByteOrderMarks) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so the longer one has to
  // be tested first. Entries with zero bytes give their length, which would otherwise end at the
  // first zero.
  const Case cases[] = {
      {"plain UTF-8", "h\xC3\xA9!"},
      {"UTF-8 mark", "\xEF\xBB\xBFh\xC3\xA9!"},
      {"UTF-16 LE", std::string("\xFF\xFEh\0\xE9\0!\0", 8)},
      {"UTF-16 BE", std::string("\xFE\xFF\0h\0\xE9\0!", 8)},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0h\0\0\0\xE9\0\0\0!\0\0\0", 16)},
      {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\0\0h\0\0\0\xE9\0\0\0!", 16)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "t.txt", c.bytes);
    EXPECT_EQ(FileKit::ReadAllText(dir / "t.txt"), "h\xC3\xA9!") << c.name;
  }
  // A surrogate pair becomes one four-byte character.
  WriteFile(dir / "t.txt", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
  // The units are D83D and DE00. Their low ten bits, 3D and 200, combine to F600, and adding 10000
  // gives U+1F600, which is F0 9F 98 80 in UTF-8.
  EXPECT_EQ(FileKit::ReadAllText(dir / "t.txt"), "\xF0\x9F\x98\x80");
}

TEST(FileKit, ComputeHashMatchesMd5sum) {
  TempDir dir;
  std::string content;
  // 251 is prime, so the bytes run through all values from 0 to 250, zeros and line breaks
  // included, before they repeat.
  for (int i = 0; i < 100000; ++i) content += static_cast<char>(i * 7 % 251);
  WriteFile(dir / "data.bin", content);
  std::string expected = brio::test::ShellOutput("md5sum " + (dir / "data.bin")).substr(0, 32);
  EXPECT_EQ(FileKit::ComputeHash(dir / "data.bin", "x2"), expected);
  std::string upper = expected;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FileKit::ComputeHash(Bytes(content), "X2"), upper);
  EXPECT_THROW(FileKit::ComputeHash(Bytes(content), "q"), brio::Error);
}

// Unlike the other calls on a missing file, hashing leaves a trace in the log: one plain record
// that names the file, with an empty string as the result.
TEST(FileKit, ComputeHashOfMissingFileWritesOneInformationLine) {
  TempDir dir;
  LogCapture log;
  EXPECT_EQ(FileKit::ComputeHash(dir / "none.bin", "x2"), "");
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].type, LogType::Log);
  EXPECT_NE(log.records()[0].text.find("none.bin"), std::string::npos);
}

TEST(FileKit, FailuresAreReportedAsExceptions) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  LogCapture log;
  // A regular file where a folder is needed.
  EXPECT_FALSE(FileKit::WriteAllText(dir / "file/inner.txt", "y"));
  EXPECT_FALSE(FileKit::WriteAllBytes(dir / "file/inner.bin", Bytes("y")));
  EXPECT_FALSE(FileKit::Copy(dir / "file", dir / "file/copy"));
  EXPECT_EQ(FileKit::GetLastWriteTime(dir / "none"), 0);
  // One record for each call above: two writes, the copy and the time of a missing file.
  EXPECT_EQ(log.OfType(LogType::Exception).size(), 4u);
}

TEST(FileKit, LastWriteTimeIsLocalTicks) {
  TempDir dir;
  WriteFile(dir / "t.txt", "x");
  // The quarter second checks that fractions survive: at 10000000 ticks a second it adds 2500000.
  auto when = std::chrono::sys_days{std::chrono::year{2020} / 6 / 15} + std::chrono::hours{12} + std::chrono::milliseconds{250};
  fs::last_write_time(dir / "t.txt", std::chrono::file_clock::from_sys(when));
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(when));
  std::tm local{};
  // Takes the offset that applies on that date, daylight saving included, so the test holds in any
  // time zone. At two hours ahead of UTC, 7200 seconds add 72000000000 ticks.
  localtime_r(&seconds, &local);
  // 2020-06-15 12:00:00.25 UTC is 637278192002500000 ticks after 0001-01-01.
  EXPECT_EQ(FileKit::GetLastWriteTime(dir / "t.txt"), 637278192002500000 + int64_t(local.tm_gmtoff) * 10000000);
}

TEST(FileKit, AsyncTwinsRunOnWorkerThreads) {
  TempDir dir;
  auto bytes = FileKit::WriteBytesAsync(dir / "a/b.bin", Bytes("abc"));
  auto text = FileKit::WriteTextAsync(dir / "a/c.txt", "text");
  // The files may be read only after both waits, since the writes run on other threads.
  bytes->Wait();
  text->Wait();
  EXPECT_EQ(bytes->error(), "");
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(ReadFile(dir / "a/b.bin"), "abc");
  EXPECT_EQ(ReadFile(dir / "a/c.txt"), "text");

  WriteFile(dir / "file", "x");
  // The parent is a regular file, so no folder can be made there and both writes fail.
  std::string blocked = dir / "file/b.bin";
  auto failed = FileKit::WriteBytesAsync(blocked, Bytes("abc"));
  auto failedText = FileKit::WriteTextAsync(blocked, "abc");
  failed->Wait();
  failedText->Wait();
  EXPECT_EQ(failed->error(), "Could not write bytes " + blocked);
  EXPECT_EQ(failedText->error(), "Could not write text " + blocked);
}

TEST(PathKit, KeepsTheFolderReadAtStartup) {
  brio::engine::Application::set_persistentDataPath("/data/app");
  brio::PathKit::Startup();
  // Changing the engine's path after Startup must not reach PathKit, which goes on returning the
  // earlier value.
  brio::engine::Application::set_persistentDataPath("/elsewhere");
  EXPECT_EQ(brio::PathKit::persistentDataPath(), "/data/app");
  EXPECT_EQ(brio::PathKit::projectPath(), "");
}

TEST(ApplicationKit, QuitAsksTheEngine) {
  // The quit request is static state, so it is cleared before the test and again after it to keep
  // other tests from seeing the 3.
  brio::engine::Application::ResetQuit();
  brio::ApplicationKit::Quit(3);
  EXPECT_EQ(brio::engine::Application::quitRequested(), 3);
  brio::engine::Application::ResetQuit();
}

}  // namespace
