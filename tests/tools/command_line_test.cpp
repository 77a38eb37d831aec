/*
 * Checks the arguments of brio-build in two ways. ParseCommandLine is called directly for the
 * values it fills in and for the message it throws, and the built tool is run through a shell for
 * its printed summary, exit code and error output.
 */
#include "tools/build/command_line.h"
#include "tools/build/content_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_message.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace brio::build {
namespace {

TEST(BuildCommandLine, ReadsFoldersVersionAndFlags) {
  CommandLine line = ParseCommandLine({"--source", "in", "--out", "out", "--major", "1", "--minor", "2", "--patch", "3",
                                       "--build", "12", "--revision", "9000000000", "--time", "2026-12-23 10:00",
                                       "--suffix"});
  EXPECT_EQ(line.options.source, "in");
  EXPECT_EQ(line.options.out, "out");
  // The revision is above 4294967295, the largest 32-bit value, so it has to be held in a wider
  // type.
  EXPECT_EQ(line.options.version, (Version{1, 2, 3, 12, 9000000000, "2026-12-23 10:00"}));
  EXPECT_TRUE(line.options.suffixedNames);
  EXPECT_FALSE(line.help);
  CommandLine code = ParseCommandLine({"--source", "in", "--out", "out", "--module", "a.so", "--sign-key", "key.pem",
                                       "--module", "lib/b.so"});
  // --module may be repeated; the paths add up in the order given, even with other arguments
  // between them.
  EXPECT_EQ(code.options.modules, (std::vector<std::filesystem::path>{"a.so", "lib/b.so"}));
  EXPECT_EQ(code.options.signingKey, "key.pem");
  // --help alone is accepted, although --source and --out are otherwise required.
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

TEST(BuildCommandLine, BadArgumentsSayWhichOne) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // A value that is present but empty, as for --patch, is a bad number, while an argument at the
  // very end of the line, as for --out, has no value at all. 99999999999 consists of digits only
  // and fails because of its range.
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
    EXPECT_THAT(brio::test::ErrorMessage([&] { ParseCommandLine(c.arguments); }), testing::HasSubstr(c.message));
  }
}

// The steps build on each other: the first run makes the one bundle for Assets/A, and the second
// finds it unchanged and writes nothing.
TEST(BuildCommandLine, ToolPrintsWhatItDidAndFailsWithTheMessage) {
  brio::test::TempDir dir;
  brio::test::WriteFile(dir.path() / "content/Assets/A/a.txt", "a");
  std::string tool = BRIO_BUILD_TOOL;
  std::string build = tool + " --source '" + (dir / "content") + "' --out '" + (dir / "out") + "' --build 7";
  EXPECT_THAT(brio::test::ShellOutput(build), testing::HasSubstr("1 built, 0 unchanged, 0 removed"));
  EXPECT_EQ(brio::test::ReadFile(dir.path() / "out/StreamingAssets/AB/version.txt"),
            R"({"major":0,"minor":0,"patch":0,"build":7,"revision":0,"time":""})");
  EXPECT_THAT(brio::test::ShellOutput(build), testing::HasSubstr("0 built, 1 unchanged, 0 removed, 0 files written"));
  EXPECT_THAT(brio::test::ShellOutput(tool + " --help"), testing::HasSubstr("usage: brio-build"));

  // Added only now, because a file of unknown kind makes every later build of this folder fail.
  brio::test::WriteFile(dir.path() / "content/Assets/A/b.exe", "x");
  EXPECT_EQ(brio::test::Shell(build + " 2>'" + (dir / "err") + "'"), 1);
  // The whole error output is compared, so nothing else may be printed there.
  EXPECT_EQ(brio::test::ReadFile(dir.path() / "err"),
            "brio-build: " + (dir / "content/Assets/A/b.exe") + ": unknown asset kind \".exe\"; the known kinds are " +
                KnownKinds() + "\n");
  EXPECT_EQ(brio::test::Shell(tool + " --major 2>/dev/null"), 1);
}

}  // namespace
}  // namespace brio::build
