/*
 * Tests the record format, the appending and the size-based rotation of LogFile with a clock set
 * by hand, so that timestamps and rotated names can be written out in full. The fixture fills the
 * file to just below a chosen size, and the next record then lands exactly on the limit or one
 * byte over it. Tests close the file, or let it rotate, before they read back what was written.
 * Failures are covered too: a rotated name that is already taken, and a log file that cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <brio/core/log_file.h>
#include "support/temp_dir.h"

using brio::LogFile;
using brio::engine::LogType;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// 10 * 1024 * 1024 bytes.
constexpr int64_t kMaxFileSize = 10485760;

// A hand-set clock on local time, whatever the machine's time zone.
class TestClock {
 public:
  TestClock() { Set(2024, 12, 18, 15, 4, 5); }
  void Set(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so December 2024 is stored as 124 and 11.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies.
    local.tm_isdst = -1;
    seconds_ = std::mktime(&local);
  }
  // The returned function keeps a pointer to this clock, so the clock must outlive the LogFile,
  // and a later Set shows in the next record.
  LogFile::WallClock clock() {
    return [this] { return std::chrono::system_clock::from_time_t(seconds_.load()); };
  }

 private:
  // Atomic, so that the time can be read on one thread while another sets it.
  std::atomic<std::time_t> seconds_{0};
};

class LogFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<LogFile> Open(int64_t limit = kMaxFileSize) {
    return std::make_unique<LogFile>(path, limit, clock.clock());
  }
  // A file that grows to exactly `size` bytes with a record of `record` bytes.
  void PrefillFor(int64_t size, const std::string& record) {
    // The info record is 37 bytes long, so a target of 10485760 needs 10485723 bytes of filling.
    WriteFile(path, std::string(static_cast<size_t>(size) - record.size(), 'x'));
  }

  // Members are initialised in this order, and path needs dir just as rotated needs path.
  TempDir dir;
  std::string path = dir / "Log.log";
  // The name LogFile gives a file rotated at the clock's starting time.
  std::string rotated = path + "_2024_1218_15_04_05";
  TestClock clock;
};

const std::string kInfoRecord = "     [Log][12/18/2024 15:04:05]hello\n";

}  // namespace

TEST_F(LogFileTest, RecordFormatPerLevel) {
  auto file = Open();
  file->Write("boom", "at Load\nat Main", LogType::Error);
  file->Write("checked", "at Check", LogType::Assert);
  // A warning's trace is left out, while errors, asserts and exceptions write theirs on the lines
  // after the message.
  file->Write("careful", "ignored", LogType::Warning);
  file->Write("hello", "", LogType::Log);
  file->Write("thrown", "at Throw", LogType::Exception);
  // An empty trace still writes its line break, which is why the expected text ends in two.
  file->Write("ünïcode ✓", "", LogType::Error);
  file->Close();
  EXPECT_EQ(ReadFile(path),
            "   [Error][12/18/2024 15:04:05]boom\nat Load\nat Main\n"
            "  [Assert][12/18/2024 15:04:05]checked\nat Check\n"
            " [Warning][12/18/2024 15:04:05]careful\n"
            "     [Log][12/18/2024 15:04:05]hello\n"
            "[Exception][12/18/2024 15:04:05]thrown\nat Throw\n"
            "   [Error][12/18/2024 15:04:05]ünïcode ✓\n\n");
}

TEST_F(LogFileTest, AppendsToAnExistingFileAndDropsRecordsAfterClose) {
  WriteFile(path, "earlier\n");
  auto file = Open();
  // Set after opening, which shows that the time is read for each record.
  clock.Set(2025, 1, 2, 3, 4, 5);
  file->Write("hello", "", LogType::Log);
  file->Close();
  file->Write("late", "", LogType::Log);
  EXPECT_FALSE(file->isOpen());
  EXPECT_EQ(ReadFile(path), "earlier\n     [Log][01/02/2025 03:04:05]hello\n");
}

TEST_F(LogFileTest, AFileOfExactlyTheLimitIsNotRotated) {
  PrefillFor(kMaxFileSize, kInfoRecord);
  auto file = Open();
  file->Write("hello", "", LogType::Log);
  // Rotation needs a size above the limit; reaching it is not enough.
  EXPECT_FALSE(fs::exists(rotated));
  file->Close();
  EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kMaxFileSize));
}

TEST_F(LogFileTest, OneByteOverTheLimitRotatesRightAfterTheRecord) {
  PrefillFor(kMaxFileSize + 1, kInfoRecord);
  auto file = Open();
  file->Write("hello", "", LogType::Log);
  // Checked without closing first: the rotation is part of the Write that crosses the limit.
  ASSERT_TRUE(fs::exists(rotated));
  EXPECT_EQ(fs::file_size(rotated), static_cast<uintmax_t>(kMaxFileSize + 1));
  EXPECT_TRUE(ReadFile(rotated).ends_with(kInfoRecord));
  EXPECT_EQ(fs::file_size(path), 0u);
  file->Write("next", "", LogType::Log);
  file->Close();
  EXPECT_EQ(ReadFile(path), "     [Log][12/18/2024 15:04:05]next\n");
}

TEST_F(LogFileTest, ALimitCrossedByBufferedRecordsIsCountedBeforeTheyReachTheDisk) {
  // Leaves room for two records. The second brings the size to exactly 10485760, and the third to
  // 10485797, which rotates. A size taken from the disk would miss records still in the buffer.
  PrefillFor(kMaxFileSize, kInfoRecord + kInfoRecord);
  auto file = Open();
  file->Write("hello", "", LogType::Log);
  EXPECT_FALSE(fs::exists(rotated));
  file->Write("hello", "", LogType::Log);
  EXPECT_FALSE(fs::exists(rotated));
  file->Write("hello", "", LogType::Log);
  EXPECT_TRUE(fs::exists(rotated));
  EXPECT_EQ(fs::file_size(rotated), static_cast<uintmax_t>(kMaxFileSize) + kInfoRecord.size());
}

TEST_F(LogFileTest, FailedRenameKeepsTheFullFileAndRetriesWithTheNextRecord) {
  // Takes the name that the coming rotation will want.
  WriteFile(rotated, "rotated earlier in this second\n");
  PrefillFor(kMaxFileSize + 1, kInfoRecord);
  auto file = Open();
  file->Write("hello", "", LogType::Log);
  EXPECT_TRUE(file->isOpen());
  EXPECT_EQ(ReadFile(rotated), "rotated earlier in this second\n");  // never replaced
  file->Write("again", "", LogType::Log);  // same second: appended to the full file
  EXPECT_EQ(ReadFile(rotated), "rotated earlier in this second\n");

  // One second later the rotated name is free, so this record goes into the full file and the
  // whole file is then moved.
  clock.Set(2024, 12, 18, 15, 4, 6);
  file->Write("later", "", LogType::Log);
  std::string second = path + "_2024_1218_15_04_06";
  ASSERT_TRUE(fs::exists(second));
  EXPECT_TRUE(ReadFile(second).ends_with(kInfoRecord + "     [Log][12/18/2024 15:04:05]again\n" +
                                         "     [Log][12/18/2024 15:04:06]later\n"));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(LogFileTest, UnopenableFileDropsRecordsQuietly) {
  // The folder is missing, and LogFile does not create it.
  LogFile file(dir / "missing/Log.log", kMaxFileSize, clock.clock());
  EXPECT_FALSE(file.isOpen());
  file.Write("hello", "", LogType::Error);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}
