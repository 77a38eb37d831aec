#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log_file.h"
#include "support/temp_dir.h"

using brio::LogFile;
using brio::engine::LogType;
using brio::test::ReadFile;
using brio::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kThreads = 4;
constexpr int kEach = 3000;

std::string Message(int thread, int index) {
  return "T" + std::to_string(thread) + " #" + std::to_string(index) + " " + std::string(40 + index % 13, 'a' + thread);
}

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
    threads.emplace_back([&file, t] {
      for (int i = 0; i < kEach; ++i) {
        if (IsError(i)) {
          file.Write(Message(t, i), "trace " + std::to_string(t) + " " + std::to_string(i) + "\nend", LogType::Error);
        } else {
          file.Write(Message(t, i), "", LogType::Log);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  file.Close();

  const std::regex head(R"(^ *\[(Log|Error)\]\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\]T(\d) #(\d+) [a-z]+$)");
  std::vector<std::vector<int>> seen(kThreads);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ++files;
    std::istringstream lines(ReadFile(entry.path()));
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, head)) << entry.path() << ": " << line;
      int t = std::stoi(match[2]), i = std::stoi(match[3]);
      ASSERT_EQ(line.substr(line.find(']', line.find(']') + 1) + 1), Message(t, i));
      ASSERT_EQ(match[1] == "Error", IsError(i)) << line;
      if (IsError(i)) {
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, "trace " + std::to_string(t) + " " + std::to_string(i));
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, "end");
      }
      seen[t].push_back(i);
    }
  }
  EXPECT_GT(files, 10);  // the run did rotate, many times
  for (int t = 0; t < kThreads; ++t) {
    std::sort(seen[t].begin(), seen[t].end());
    ASSERT_EQ(seen[t].size(), size_t{kEach}) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}
