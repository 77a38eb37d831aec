// brio-kit's commands, checked against the standard tools on the same file:
// what we pack they unpack, what they pack we unpack, and our MD5 lines are
// md5sum's.
#include "kit/kit_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace brio::kit {
namespace {

using test::ReadFile;
using test::Shell;
using test::ShellOutput;
using test::WriteFile;

// What a user of the command would see: the exit status and the two output streams, kept apart so
// that a test can require one of them to be empty.
struct KitRun {
  int status;
  std::string out, err;
};

// Calls RunKit in this process with string streams. The first argument is the command itself, not
// a program name, and an empty list stands for a call without arguments.
KitRun Kit(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  int status = RunKit(arguments, out, err);
  return {status, out.str(), err.str()};
}

class KitCommandTest : public ::testing::Test {
 protected:
  KitCommandTest() {
    // Text with some incompressible bytes in it, as bundles have.
    for (int i = 0; i < 2000; ++i) original += "line " + std::to_string(i * 7919 % 1000) + "\n";
    // The unsigned product wraps at 32 bits and its top byte is kept, which gives scattered but
    // repeatable values: i = 1 gives 0x9E, i = 2 gives 0x3C.
    for (int i = 0; i < 4096; ++i) original += static_cast<char>((i * 2654435761u) >> 24);
    WriteFile(temp.path() / "source.bin", original);
  }
  std::string Path(const std::string& name) const { return temp / name; }

  test::TempDir temp;
  std::string original;
};

// Each packing command against the tool that unpacks its format, and each
// unpacking command against the tool that packs it.
TEST_F(KitCommandTest, PacksWhatTheToolsUnpackAndUnpacksWhatTheyPack) {
  // Opens a double quote that each case closes after its own statements. With -c, sys.argv[1] and
  // sys.argv[2] are the two paths that follow.
  const std::string python = "python3 -c \"import sys, zlib; ";
  // Exactly one of prepare and check is filled, and which one tells the loop the direction of the
  // command.
  struct Case {
    const char* command;
    std::string prepare;  // the tool's side before our command, if any
    std::string check;    // the tool's side after it, writing "checked"
  };
  const Case cases[] = {
      {"lzma", "", "xz --format=lzma -d -c " + Path("lzma.out") + " > " + Path("checked")},
      {"unlzma", "xz --format=lzma -c " + Path("source.bin") + " > " + Path("unlzma.in"), ""},
      {"zlib", "",
       python + "open(sys.argv[2], 'wb').write(zlib.decompress(open(sys.argv[1], 'rb').read()))\" " + Path("zlib.out") +
           " " + Path("checked")},
      {"unzlib",
       python + "open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], 'rb').read()))\" " +
           Path("source.bin") + " " + Path("unzlib.in"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string command = c.command;
    const bool packs = c.prepare.empty();
    // Packing starts from the original, unpacking from what prepare wrote: "lzma" reads source.bin
    // and writes lzma.out, "unlzma" reads unlzma.in and writes unlzma.out.
    const std::string source = packs ? Path("source.bin") : Path(command + ".in");
    const std::string dest = Path(command + ".out");
    if (!packs) {
      ASSERT_EQ(Shell(c.prepare), 0);
    }
    KitRun run = Kit({command, source, dest});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(command + ": " + source + " ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("-> " + dest + " ("), std::string::npos) << run.out;
    if (packs) {
      // Compares contents after a round trip, not packed bytes, as two packers may encode the same
      // data differently.
      ASSERT_EQ(Shell(c.check), 0);
      EXPECT_EQ(ReadFile(Path("checked")), original);
    } else {
      EXPECT_EQ(ReadFile(dest), original);
    }
  }
}

TEST_F(KitCommandTest, Md5PrintsTheLinesOfMd5sum) {
  // An empty file still has a digest and must get its line.
  WriteFile(temp.path() / "empty", "");
  KitRun run = Kit({"md5", Path("source.bin"), Path("empty")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both sides get the same paths in the same order, because each line holds the path as given.
  EXPECT_EQ(run.out, ShellOutput("md5sum " + Path("source.bin") + " " + Path("empty")));
}

TEST_F(KitCommandTest, FailuresSayWhyAndLeaveNoDestination) {
  WriteFile(temp.path() / "garbage", "this is neither an lzma file nor a zlib stream");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  // Status 1 stands for work that failed on a file, 2 for a call that was wrong in itself.
  const Case cases[] = {
      {{"unlzma", Path("garbage"), Path("out")}, 1, "garbage failed: "},
      {{"unzlib", Path("garbage"), Path("out")}, 1, "garbage failed: "},
      {{"lzma", Path("missing"), Path("out")}, 1, "missing: no such file"},
      {{"md5", Path("missing")}, 1, "missing: no such file"},
      {{"unlzma", Path("garbage")}, 2, "needs a source and a destination"},
      {{"md5"}, 2, "needs at least one file"},
      {{"pack", "a", "b"}, 2, "unknown command \"pack\""},
      {{}, 2, "usage: brio-kit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    KitRun run = Kit(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // All cases share this destination, so a file left by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
  }
}

}  // namespace
}  // namespace brio::kit
