/*
 * Runs the report service against a local HTTP server and checks what it queues, what reaches the
 * server and what it logs. A test that needs its own url writes a template into a temporary
 * folder, points the resources path there and clears the cache before asking for the service.
 * Reports travel while frames are stepped, and the requests the server recorded are flattened to
 * text lines so that order and status can be compared at once.
 */
#include <brio/net/mgr_report.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/core/builtin_templates.h>
#include <brio/engine/application.h>
#include <brio/engine/reflect.h>
#include <brio/engine/resources.h>
#include "report_server/report_server.h"
#include "support/eventually.h"
#include <brio/testing/log_capture.h>
#include "support/network_fixture.h"
#include "support/temp_dir.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using tools::ReceivedRequest;
using tools::ReportServer;

struct LevelEvent {
  int32_t level = 0;
  std::string name;
};
const auto reflectLevelEvent =
    engine::Reflect<LevelEvent>("TestLevelEvent").Field("level", &LevelEvent::level).Field("name", &LevelEvent::name);

class MgrReportThreadTest : public NetworkFixture {
 protected:
  void SetUp() override {
    UseBuiltinTemplates();
    resourcesBefore_ = engine::Application::resourcesPath();
    server_.Start();
  }
  // The resources path is shared by the whole process, so it is put back, and the cache cleared,
  // or a later test could load this folder's template.
  void TearDown() override {
    NetworkFixture::TearDown();
    engine::Application::set_resourcesPath(resourcesBefore_);
    engine::Resources::ClearCache();
  }
  // The service, cloned from a template "Core/MgrReport" whose url is `url`.
  MgrReport* ServiceFor(const std::string& url) {
    WriteFile(folder_.path() / "Core/MgrReport.tmpl",
              "object \"MgrReport\" {\n  component MgrReport { url: \"" + url + "\" }\n}\n");
    engine::Application::set_resourcesPath(folder_.path().string());
    engine::Resources::ClearCache();
    return MgrReport::Instance();
  }

  TempDir folder_;
  ReportServer server_;
  std::string resourcesBefore_;
};

// One line per request: the status the server answered with, then " name=value" for each form
// field as received, for example "200 type=raw data=[1,2]".
std::vector<std::string> Delivered(const std::vector<ReceivedRequest>& requests) {
  std::vector<std::string> lines;
  for (const auto& request : requests) {
    std::string line = std::to_string(request.status);
    for (const auto& [name, value] : request.fields) line += " " + name + "=" + value;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(MgrReportThreadTest, TheShippedTemplateLeavesReportingOff) {
  engine::Application::set_resourcesPath(BRIO_SOURCE_DIR "/resources");
  engine::Resources::ClearCache();
  MgrReport* reports = MgrReport::Instance();
  ASSERT_NE(reports, nullptr);
  EXPECT_EQ(reports->url, "");
  EXPECT_EQ(reports->sceneObject().name(), "MgrReport");
  reports->Report("login", LevelEvent{1, "a"});
  EXPECT_TRUE(reports->queue().empty());
  StepFrames(3);
  EXPECT_TRUE(server_.requests().empty());
}

// Reports go out one at a time, in order; a refused one is posted again at
// once until the server takes it, and later ones wait behind it.
TEST_F(MgrReportThreadTest, ReportsArriveInOrderAcrossRefusals) {
  std::string url = server_.url("/report");
  MgrReport* reports = ServiceFor(url);
  ASSERT_NE(reports, nullptr);
  EXPECT_EQ(reports->url, url);
  // Three refusals make the first report take four posts, so with the two later reports the server
  // sees six requests.
  server_.Fail(500, 3);
  LogCapture log;
  reports->Report("level up", LevelEvent{3, "Zoë & co"});
  reports->Report("quit", LevelEvent{4, "a=b+c"});
  // A frame passes before the third report is queued, so it joins while earlier ones may be in
  // flight and must still arrive last.
  Step();
  reports->ReportJson("raw", "[1,2]");
  ASSERT_TRUE(StepUntil([&] { return reports->queue().empty(); }));
  // Starts with a space because Delivered puts one before each field; the status is then simply
  // prepended.
  const std::string first = R"( type=level up data={"level":3,"name":"Zoë & co"})";
  EXPECT_THAT(Delivered(server_.requests()),
              ElementsAre("500" + first, "500" + first, "500" + first, "200" + first,
                          R"(200 type=quit data={"level":4,"name":"a=b+c"})", "200 type=raw data=[1,2]"));
  // The body is form-encoded: a space becomes "+", "ë" its two UTF-8 bytes %C3%AB. The "&" inside
  // the name has to become %26, since a bare one would end the data field.
  EXPECT_EQ(server_.requests()[0].body, "type=level+up&data=%7B%22level%22%3A3%2C%22name%22%3A%22Zo%C3%AB+%26+co%22%7D");
  EXPECT_EQ(server_.requests()[0].path, "/report");
  EXPECT_EQ(log.CountContaining("report " + url), 4u) << "one start, three refusals";
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), 6u) << "each refusal: the request's error and the report line";
}

TEST_F(MgrReportThreadTest, AnEmptyUrlQueuesAndSendsNothing) {
  MgrReport* reports = ServiceFor("");
  reports->Report("login", LevelEvent{});
  reports->ReportJson("login", "{}");
  EXPECT_TRUE(reports->queue().empty());
  StepFrames(5);
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace brio::test
