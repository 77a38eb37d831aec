#include "tools/build/command_line.h"

#include <gtest/gtest.h>

#include "engine/error.h"

namespace brio::build {
namespace {

TEST(BuildCommandLine, ReadsFoldersVersionAndFlags) {
  CommandLine line = ParseCommandLine({"--source", "in", "--out", "out", "--major", "1", "--minor", "2", "--patch", "3",
                                       "--build", "12", "--revision", "9000000000", "--time", "2026-12-23 10:00",
                                       "--suffix"});
  EXPECT_EQ(line.options.source, "in");
  EXPECT_EQ(line.options.out, "out");
  EXPECT_EQ(line.options.version, (Version{1, 2, 3, 12, 9000000000, "2026-12-23 10:00"}));
  EXPECT_TRUE(line.options.suffixedNames);
  EXPECT_FALSE(line.help);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

TEST(BuildCommandLine, BadArgumentsSayWhichOne) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--source", "in"}, "--source and --out are required"},
      {{"--source", "in", "--out", "o", "--major", "x"}, "--major needs a whole number in range, not \"x\""},
      {{"--source", "in", "--out", "o", "--build", "99999999999"}, "--build needs a whole number"},
      {{"--source", "in", "--out", "o", "--minor", "1.5"}, "--minor needs a whole number"},
      {{"--source", "in", "--out", "o", "--patch", ""}, "--patch needs a whole number"},
      {{"--source", "in", "--out"}, "--out needs a value"},
      {{"--source", "in", "--out", "o", "--colour", "red"}, "unknown argument \"--colour\""},
      {{"stray"}, "unknown argument \"stray\""},
  };
  for (const Case& c : cases) {
    try {
      ParseCommandLine(c.arguments);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace brio::build
