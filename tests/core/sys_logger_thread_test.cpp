/*
 * Stress test for the file logger with four threads that write 8000 messages in all while the file
 * is rotated. The file is first filled to just below its limit, then the threads run, are joined,
 * and the engine quits. After that both files are parsed and each message is counted by its thread
 * and step. Lost, doubled, torn or mixed records all show up as a failed check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <brio/core/log.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include "support/sys_logger_fixture.h"
#include <brio/testing/engine_fixture.h>
#include "support/log_records.h"
#include "support/temp_dir.h"

using brio::SysLogger;
using brio::engine::Application;
using brio::engine::Engine;
using brio::test::FileRecord;
using brio::test::ParseLogRecords;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

using SysLoggerThreads = brio::test::SysLoggerFixture;

// Worker threads log through the engine log while the service's file passes
// its limit: one rotation happens under their feet, and every message is a
// whole record in exactly one of the two files.
TEST_F(SysLoggerThreads, MessagesFromSeveralThreadsSurviveARotationWholeAndExactlyOnce) {
  constexpr int kThreads = 4, kEach = 2000;
  // 100 KiB short of the limit, in lines that precede the first record.
  std::string filler;
  // The gap left is 100 KiB plus less than one line. The 8000 messages have at least 16 characters
  // each, 128000 in all, so they are sure to pass the limit, yet are far too few to do so twice.
  for (int64_t size = 0; size + 100 <= SysLogger::MaxFileSize - 100 * 1024; size += 100) {
    filler += std::string(99, 'x') + '\n';
  }
  WriteFile(dir / "Log.log", filler);
  SysLogger::Initialize();

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        if (i % 3 == 0) {
          brio::Log::Warn("worker", t, "step", i);
        } else {
          brio::Log::Info("worker", t, "step", i);
        }
      }
    });
  }
  // All workers must be done before quit, since messages logged after it are no longer written.
  for (auto& thread : threads) thread.join();
  Engine::NotifyQuit();

  std::vector<std::vector<int>> count(kThreads, std::vector<int>(kEach, 0));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ++files;
    for (const FileRecord& record : ParseLogRecords(ReadFile(entry.path()))) {
      int t = -1, i = -1;
      ASSERT_EQ(std::sscanf(record.message.c_str(), "worker %d step %d", &t, &i), 2) << record.message;
      ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kEach) << record.message;
      // sscanf accepts anything after the second number, so the text is rebuilt and compared whole
      // to catch a record with foreign text at its end.
      ASSERT_EQ(record.message, "worker " + std::to_string(t) + " step " + std::to_string(i) + " ");
      ASSERT_EQ(record.label, i % 3 == 0 ? " [Warning]" : "     [Log]");
      ASSERT_TRUE(record.trace.empty()) << record.message;
      ++count[t][i];
    }
  }
  // The current file and one rotated file; a third would mean a second rotation.
  EXPECT_EQ(files, 2);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(count[t][i], 1) << "worker " << t << " step " << i;
  }
}
