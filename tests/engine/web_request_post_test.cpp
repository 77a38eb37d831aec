/*
 * Checks the encoding of web forms on its own, then sends POST requests to a ReportServer started
 * for each test. A request moves forward through repeated polling on the test's thread, and once
 * it is done the test compares both ends: the status, error and text on the request, and what the
 * server recorded of it.
 */
#include <brio/engine/http/web_form.h>
#include <brio/engine/http/web_request.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "report_server/report_server.h"
#include "support/eventually.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using engine::PollWebRequests;
using engine::WebForm;
using engine::WebRequest;
using tools::ReportServer;

// Polls before each look at done(), since the request relies on polling to finish. Callers assert
// the result, so an unfinished request stops the test before its answer is read.
bool PollUntilDone(const std::shared_ptr<WebRequest>& request) {
  return Eventually([&] {
    PollWebRequests();
    return request->done();
  });
}

TEST(WebForm, EncodesNamesAndValuesForAFormBody) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string encoded;
  };
  // Letters, digits and * - . _ stay as they are, a space becomes +, and other bytes become % with
  // two uppercase hex digits. A real plus must turn into %2B, or it would read as a space. Text is
  // encoded byte by byte, so é gives %C3%A9, and an empty name or value keeps its equals sign.
  const Case cases[] = {
      {{}, ""},
      {{{"type", "login"}}, "type=login"},
      {{{"a", ""}, {"", "b"}}, "a=&=b"},
      {{{"keep", "AZaz09*-._"}}, "keep=AZaz09*-._"},
      {{{"space", "a b"}, {"plus", "a+b"}}, "space=a+b&plus=a%2Bb"},
      {{{"k&=%", "v&=%"}}, "k%26%3D%25=v%26%3D%25"},
      {{{"json", R"({"uid":7,"n":"é"})"}}, "json=%7B%22uid%22%3A7%2C%22n%22%3A%22%C3%A9%22%7D"},
      {{{"line", "a\r\nb/~"}}, "line=a%0D%0Ab%2F%7E"},
  };
  for (const auto& c : cases) {
    WebForm form;
    for (const auto& [name, value] : c.fields) form.AddField(name, value);
    EXPECT_EQ(form.Encode(), c.encoded);
  }
}

class WebRequestPostThreadTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the record of requests starts empty
  // and the first answer is "answer 1".
  void SetUp() override { server_.Start(); }
  ReportServer server_;
};

TEST_F(WebRequestPostThreadTest, PostSendsTheBodyAsItIsWithItsHeaders) {
  // The length is given because the body holds a zero byte, where a plain C string would end: 10
  // bytes of JSON, the zero and 4 more make 15. Comparing the whole body later shows that nothing
  // is cut off or re-encoded.
  std::string body("{\"k\":\"\xC3\xA9\"}\0tail", 15);
  auto request = WebRequest::Post(server_.url("/json"), body, {{"Content-Type", "application/json"}});
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "answer 1");
  auto received = server_.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/json");
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_EQ(received[0].body, body);
}

TEST_F(WebRequestPostThreadTest, PostFormSendsTheFieldsInOrderUnderTheFormType) {
  WebForm form;
  form.AddField("type", "level up");
  form.AddField("data", R"({"level":3,"name":"Zoë & co"})");
  auto request = WebRequest::PostForm(server_.url("/report"), form);
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request->error(), "");
  auto received = server_.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  // Checked twice: the raw body against the encoder, and below the fields as the server decoded
  // them, in the order they were added.
  EXPECT_EQ(received[0].body, form.Encode());
  EXPECT_THAT(received[0].fields,
              ElementsAre(Pair("type", "level up"), Pair("data", R"({"level":3,"name":"Zoë & co"})")));
}

TEST_F(WebRequestPostThreadTest, AnUnsuccessfulAnswerIsAnErrorWithItsBody) {
  server_.Fail(500, 1);
  auto request = WebRequest::Post(server_.url("/x"), "payload");
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request->status(), 500);
  // For an unsuccessful status the error is the status line, while the body stays readable through
  // text().
  EXPECT_EQ(request->error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(request->text(), "answer 1");
}

}  // namespace
}  // namespace brio::test
