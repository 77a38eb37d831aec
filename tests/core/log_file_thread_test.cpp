/*
 * Lets four threads write to one small LogFile, then reads all resulting files back and accounts
 * for each record. Thread number and index are part of the message, so the reader can rebuild the
 * expected text and compare it whole. Sorted indices per thread then reveal lost or repeated
 * records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <brio/core/log_file.h>
#include "support/log_records.h"
#include "support/temp_dir.h"

using brio::LogFile;
using brio::engine::LogType;
using brio::test::FileRecord;
using brio::test::ParseLogRecords;
using brio::test::ReadFile;
using brio::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kThreads = 4;
constexpr int kEach = 3000;

// The length varies with the index and the filler letter with the thread, so a cut or mixed record
// cannot match.
std::string Message(int thread, int index) {
  return "T" + std::to_string(thread) + " #" + std::to_string(index) + " " + std::string(40 + index % 13, 'a' + thread);
}

std::string Trace(int thread, int index) { return "trace " + std::to_string(thread) + " " + std::to_string(index); }

bool IsError(int index) { return index % 5 == 0; }

}  // namespace

// Several threads log while the file rotates every few hundred records; read
// back, every record is in exactly one file, whole.
TEST(LogFileThreads, ConcurrentRecordsSurviveRotationWholeAndExactlyOnce) {
  TempDir dir;
  std::atomic<int64_t> seconds{1734534245};
  // Each reading is a second later, so that every rotation gets its own name.
  LogFile file(dir / "Log.log", 64 * 1024,
               [&seconds] { return std::chrono::system_clock::from_time_t(seconds.fetch_add(1)); });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop changes t while the threads run.
    threads.emplace_back([&file, t] {
      for (int i = 0; i < kEach; ++i) {
        if (IsError(i)) {
          file.Write(Message(t, i), Trace(t, i) + "\nend", LogType::Error);
        } else {
          file.Write(Message(t, i), "", LogType::Log);
        }
      }
    });
  }
  // Joining comes before Close, since records written to a closed file are dropped; closing comes
  // before reading, so that buffered records are on disk.
  for (auto& thread : threads) thread.join();
  file.Close();

  std::vector<std::vector<int>> seen(kThreads);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ++files;
    std::string content = ReadFile(entry.path());
    // The current file is empty if the last record caused a rotation.
    ASSERT_TRUE(content.empty() || content.ends_with('\n')) << entry.path();
    for (const FileRecord& record : ParseLogRecords(content)) {
      int t = 0, i = 0;
      ASSERT_EQ(std::sscanf(record.message.c_str(), "T%d #%d", &t, &i), 2) << record.message;
      // Guards the index into seen below.
      ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kEach) << record.message;
      ASSERT_EQ(record.message, Message(t, i));
      ASSERT_EQ(record.label, IsError(i) ? "   [Error]" : "     [Log]");
      const std::vector<std::string> trace = IsError(i) ? std::vector<std::string>{Trace(t, i), "end"} : std::vector<std::string>{};
      ASSERT_EQ(record.trace, trace);
      seen[t].push_back(i);
    }
  }
  // 12000 records of at least 78 bytes make 936000 bytes, enough for about fourteen files of 64
  // KiB.
  EXPECT_GT(files, 10);  // the run did rotate, many times
  for (int t = 0; t < kThreads; ++t) {
    // Directory order is unspecified, so the indices arrive unsorted.
    std::sort(seen[t].begin(), seen[t].end());
    ASSERT_EQ(seen[t].size(), size_t{kEach}) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}
