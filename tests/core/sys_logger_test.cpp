/*
 * Checks the service that copies engine log messages into a file in the persistent data folder.
 * The usual path is Initialize, some messages, then quit or destruction of the service, and only
 * then a read of the file, which is parsed back into records. Besides the record format, the tests
 * cover repeated initialisation, appending, rotation by size, and folders that are missing or
 * can't be made. When no file can be opened, the service exists all the same and reports the
 * reason through the engine log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <brio/core/log.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/log.h>
#include <brio/engine/object.h>
#include "support/sys_logger_fixture.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>
#include "support/log_records.h"
#include "support/temp_dir.h"

using brio::Log;
using brio::SysLogger;
using brio::engine::Application;
using brio::engine::Engine;
using brio::engine::EngineLog;
using brio::engine::LogType;
using brio::test::ParseLogRecords;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

using SysLoggerTest = brio::test::SysLoggerFixture;

TEST_F(SysLoggerTest, MirrorsEveryLevelOfTheEngineLogIntoTheFileUntilQuit) {
  SysLogger::Initialize();
  ASSERT_TRUE(SysLogger::IsValid());
  EXPECT_EQ(SysLogger::Instance()->path(), path);
  // The Log calls put a space after each argument, so this is recorded as "hello 1 " with a
  // trailing space, while text given straight to EngineLog is kept as it is.
  Log::Info("hello", 1);
  Log::Warn("careful");
  Log::Error("boom");
  EngineLog::Write(LogType::Assert, "checked");
  EngineLog::Exception(std::runtime_error("thrown"));
  Engine::NotifyQuit();
  // Comes after quit and must not reach the file, so five records remain from six messages.
  Log::Info("after quit");

  auto records = ParseLogRecords(ReadFile(path));
  ASSERT_EQ(records.size(), 5u) << ReadFile(path);
  // Labels are padded on the left to ten characters; "[Exception]" has eleven and so gets no
  // padding.
  const std::pair<const char*, const char*> expected[] = {
      {"     [Log]", "hello 1 "}, {" [Warning]", "careful "}, {"   [Error]", "boom "},
      {"  [Assert]", "checked"},  {"[Exception]", "thrown"},
  };
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].label, expected[i].first);
    EXPECT_EQ(records[i].message, expected[i].second);
    EXPECT_EQ(records[i].trace.empty(), i < 2) << "a stack trace follows errors, assertions and exceptions only";
  }
}

TEST_F(SysLoggerTest, InitializeTwiceKeepsOneHiddenServiceAndOneRecordPerMessage) {
  SysLogger::Initialize();
  SysLogger* first = SysLogger::Instance();
  SysLogger::Initialize();
  EXPECT_EQ(SysLogger::Instance(), first);
  EXPECT_EQ(first->sceneObject().name(), "SysLogger");
  EXPECT_EQ(first->sceneObject().hideFlags(), 1);
  // A service that listened twice after the second Initialize would write this message twice.
  Log::Info("once");
  Engine::NotifyQuit();
  EXPECT_EQ(ParseLogRecords(ReadFile(path)).size(), 1u);
}

TEST_F(SysLoggerTest, AppendsToTheFileOfAnEarlierRun) {
  // A complete record in the file's own format, so that the parser can count it next to the new
  // one.
  WriteFile(path, "     [Log][12/18/2024 15:04:05]earlier run\n");
  SysLogger::Initialize();
  Log::Info("this run");
  Engine::NotifyQuit();
  auto records = ParseLogRecords(ReadFile(path));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, "earlier run");
  EXPECT_EQ(records[1].message, "this run ");
}

TEST_F(SysLoggerTest, RotatesOnceTheFileHasPassedTenMebibytes) {
  // Exactly at the limit, which does not rotate yet. The first message still goes into this file
  // and takes it past the limit; the second one starts a new file.
  WriteFile(path, std::string(SysLogger::MaxFileSize, 'x'));
  SysLogger::Initialize();
  Log::Info("over the limit");
  Log::Info("fresh file");
  Engine::NotifyQuit();
  std::vector<fs::path> rotated;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path() != fs::path(path)) rotated.push_back(entry.path());
  }
  ASSERT_EQ(rotated.size(), 1u);
  // The old file keeps its full name and gets groups of digits appended.
  EXPECT_TRUE(std::regex_match(rotated[0].filename().string(), std::regex(R"(Log\.log_\d{4}_\d{4}_\d\d_\d\d_\d\d)")));
  EXPECT_TRUE(ReadFile(rotated[0]).ends_with("]over the limit \n"));
  auto records = ParseLogRecords(ReadFile(path));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "fresh file ");
}

TEST_F(SysLoggerTest, DestroyedServiceStopsListeningAndWritesOutItsBuffer) {
  SysLogger::Initialize();
  Log::Info("kept");
  // There is no quit in this test, so destruction alone has to bring "kept" into the file and end
  // the listening.
  brio::engine::DestroyNow(&SysLogger::Instance()->sceneObject());
  EXPECT_FALSE(SysLogger::IsValid());
  Log::Info("after");
  auto records = ParseLogRecords(ReadFile(path));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "kept ");
}

TEST_F(SysLoggerTest, AMissingFolderIsMadeAndOneThatCannotBeSaysWhy) {
  // A regular file stands where a folder would be needed, so "file/below" can't be created.
  WriteFile(dir.path() / "file", "not a folder");
  struct Case {
    std::string folder;
    std::string error;  // "" when the log file is written
  };
  const std::vector<Case> cases = {
      {dir / "missing/deeper", ""},
      {dir / "file/below", "SysLogger: no log file: the persistent data folder " + (dir / "file/below") + " could not be created: "},
      {"", "SysLogger: no log file: the persistent data folder is not set; call "
           "brio::engine::Application::set_persistentDataPath(folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Each case needs a service of its own, and its folder is set before that service is
    // initialised.
    Engine::Reset();
    Application::set_persistentDataPath(c.folder);
    brio::test::LogCapture log;
    SysLogger::Initialize();
    EXPECT_TRUE(SysLogger::IsValid());
    Log::Info("where to");
    Engine::NotifyQuit();
    if (c.error.empty()) {
      EXPECT_NE(ReadFile(c.folder + "/Log.log").find("where to"), std::string::npos);
      EXPECT_TRUE(log.OfType(LogType::Error).empty());
    } else {
      EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
  }
}
