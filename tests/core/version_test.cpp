/*
 * Checks the text form, the JSON writer and the JSON reader of brio::Version. Make builds the
 * expected values, and whole versions are compared, so a field that was wrongly kept or lost shows
 * up as a mismatch. TryParse reports failure through its result and the error text. On success it
 * replaces the version completely, and on failure it leaves it as it was.
 */
#include <gtest/gtest.h>

#include <brio/core/version.h>

namespace {

using brio::Version;

Version Make(int32_t major, int32_t minor, int32_t patch, int32_t build, int64_t revision, std::string time) {
  Version version;
  version.major = major;
  version.minor = minor;
  version.patch = patch;
  version.build = build;
  version.revision = revision;
  version.time = std::move(time);
  return version;
}

TEST(Version, TextForm) {
  // The build number is printed last, after the revision, although Make takes it first.
  EXPECT_EQ(Make(1, 2, 0, 12, 345, "2024-01-01").ToString(), "[1.2.0][2024-01-01][r:345][b:12]");
  EXPECT_EQ(Make(1, 2, 3, 4, 5, "t").ToString(), "[1.2.3][t][r:5][b:4]");
  EXPECT_EQ(Version().ToString(), "[0.0.0][][r:0][b:0]");
}

TEST(Version, JsonIsExactlyTheFieldsInOrderWithoutWhiteSpace) {
  EXPECT_EQ(Make(1, 2, 0, 12, 345, "").ToJson(), R"({"major":1,"minor":2,"patch":0,"build":12,"revision":345,"time":""})");
  // 9000000000 does not fit in 32 bits, so this row shows that the revision is written at its full
  // 64-bit width.
  EXPECT_EQ(Make(-1, 0, 0, 0, 9000000000, "").ToJson(),
            R"({"major":-1,"minor":0,"patch":0,"build":0,"revision":9000000000,"time":""})");
}

TEST(Version, TimeStampsWithQuotesControlsAndNonAsciiRoundTrip) {
  Version version = Make(1, 0, 0, 0, 0, "say \"hi\"\\\n\t\x01 \xC3\xA9\xE6\x97\xA5");
  std::string json = version.ToJson();
  // Quotes, the backslash and control characters must appear escaped. The UTF-8 bytes at the end
  // of the time are covered by the round trip below.
  EXPECT_NE(json.find(R"(say \"hi\"\\\n\t\u0001 )"), std::string::npos) << json;
  Version back;
  std::string error;
  ASSERT_TRUE(Version::TryParse(json, back, error)) << error;
  EXPECT_EQ(back, version);
}

TEST(Version, ReadsMembersInAnyOrderAndLeavesAbsentOnesAtTheirDefaults) {
  Version version;
  std::string error;
  ASSERT_TRUE(Version::TryParse(R"( {"time":"t","build":4,"revision":5,"patch":3,"minor":2,"major":1} )", version,
                                error))
      << error;
  EXPECT_EQ(version, Make(1, 2, 3, 4, 5, "t"));

  ASSERT_TRUE(Version::TryParse(R"({"build":11,"extra":[1,{"x":null}]})", version, error)) << error;
  // The version still held 1.2.3 from the parse above, so the zeros show that absent members are
  // reset, not kept. The unknown member "extra" is skipped, whatever it contains.
  EXPECT_EQ(version, Make(0, 0, 0, 11, 0, ""));
  ASSERT_TRUE(Version::TryParse("\xEF\xBB\xBF{}", version, error)) << error;  // a byte-order mark is tolerated
  EXPECT_EQ(version, Version());
}

TEST(Version, BadBodiesAreReportedAndLeaveTheVersionUnchanged) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Refused while it is read, before the brackets grow a tree.
  const std::string deep = "{\"extra\":" + std::string(1 << 20, '[');
  // The unclosed object is ten characters long, so its error is at column 11, just past the end.
  // 2147483648 is one more than an int32_t can hold and is reported as out of range, while
  // 18446744073709551615 does not fit even int64_t and counts as a number, not an integer.
  const Case cases[] = {
      {deep.c_str(), "JSON nesting deeper than 256 levels"},
      {"[1,2]", "expected a JSON object, found a list"},
      {"\"1.2.0\"", "expected a JSON object, found a text"},
      {"null", "expected a JSON object, found null"},
      {"", "invalid JSON: parse error at line 1, column 1"},
      {"{\"major\":1", "invalid JSON: parse error at line 1, column 11"},
      {"{\"major\":\"1\"}", "major: expected an integer, found a text"},
      {"{\"minor\":1.5}", "minor: expected an integer, found a number"},
      {"{\"build\":true}", "build: expected an integer, found a boolean"},
      {"{\"patch\":2147483648}", "patch: the integer 2147483648 is out of range for int"},
      {"{\"revision\":18446744073709551615}", "revision: expected an integer, found a number"},
      {"{\"time\":5}", "time: expected a text, found an integer"},
      {"{\"major\":1,\"time\":null}", "time: expected a text, found null"},
  };
  for (const Case& c : cases) {
    // The nines and "keep" make a partial write visible: in the last row "major" is valid and only
    // "time" is wrong, yet major must stay 9.
    Version version = Make(9, 9, 9, 9, 9, "keep");
    std::string error;
    EXPECT_FALSE(Version::TryParse(c.json, version, error)) << c.json;
    // A search from the end limited to position 0 matches at the start only, so the table holds
    // prefixes and the full message may go on.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    EXPECT_EQ(version, Make(9, 9, 9, 9, 9, "keep")) << c.json;
  }
}

}  // namespace
