// Hot update of code, the point of the boot: a deployment that changes only
// the game code module reaches the next start as one downloaded bundle, and
// the new code runs. Each start is the real player, a process of its own
// (a process keeps the code it loaded).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>
#include <string>

#include "launcher/boot_fixture.h"
#include "support/shell.h"

namespace brio::test {
namespace {

using ::testing::HasSubstr;

class HotUpdateTest : public BootTest {
 protected:
  // One start of the player on the package against the fixture's server.
  std::string StartPlayer() {
    return ShellOutput(std::string(BRIO_PLAYER) + " --cdn " + server.url() + " --data '" + temp / "package-out/StreamingAssets" +
                       "' --resources '" + temp / "resources" + "' --persistent '" + temp / "device" +
                       "' --seconds 60 2>&1");
  }
  // The server's "files.txt" as the last deployment wrote it.
  std::string ServerIndex() { return ReadFile(deployOut / "Server/StreamingAssets/AB/files.txt"); }
  // The files the start downloaded, from the player's summary.
  static int FilesDownloaded(const std::string& output) {
    std::smatch match;
    std::regex files("entry running after [0-9.]+ s: .*download [0-9.]+ s \\(([0-9]+) files");
    return std::regex_search(output, match, files) ? std::stoi(match[1]) : -1;
  }
};

// The names of the index lines of `after` that `before` does not have.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  std::vector<std::string> changed;
  std::istringstream lines(after);
  for (std::string line; std::getline(lines, line);) {
    if (before.find(line) == std::string::npos) changed.push_back(line.substr(0, line.find('|')));
  }
  return changed;
}

TEST_F(HotUpdateTest, ANewGameModuleIsOneBundleAndTheNextStartRunsIt) {
  std::string first = StartPlayer();
  EXPECT_THAT(first, HasSubstr("demo game build demo-1 entry running"));
  EXPECT_THAT(first, HasSubstr("summary: the application quit with 0; exit code 0"));
  EXPECT_GT(FilesDownloaded(first), 1);

  std::string before = ServerIndex();
  Deploy({.modules = {BRIO_DEMO_MODULE_NEXT}, .version = VersionOf(0, 2)});
  std::vector<std::string> changed = ChangedLines(before, ServerIndex());
  // The module's folder is one bundle; its file name did not change, nor did the images.
  ASSERT_EQ(changed.size(), 1u) << before << "\n" << ServerIndex();

  std::string second = StartPlayer();
  EXPECT_EQ(FilesDownloaded(second), 1) << second;
  EXPECT_THAT(second, HasSubstr("loaded code module libbrio_demo_game.so (build demo-2"));
  EXPECT_THAT(second, HasSubstr("demo game build demo-2 entry running"));
  EXPECT_THAT(second, ::testing::Not(HasSubstr("demo-1")));
}

}  // namespace
}  // namespace brio::test
