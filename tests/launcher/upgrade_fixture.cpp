/*
 * Builds the world an update test runs in: a package, a cache and a server folder under one
 * temporary directory, with a live content server on top. SetUp lays down the package and a
 * template that points the service at the server. A test then publishes files, serves an index and
 * a version made from them, and calls Check and Download. Those two start an operation on the
 * MgrUpgrade service and step frames until its callback has delivered a result. The path helpers
 * map one entry name to its place in the cache, on the server's disk and in its URLs.
 */
#include "upgrade_fixture.h"

#include <algorithm>

#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include "support/eventually.h"
#include "support/shell.h"

namespace brio::test {

void UpgradeFixture::SetUp() {
  engine::Application::set_persistentDataPath(dir_ / "data");
  engine::Application::set_streamingAssetsPath(dir_ / "pkg");
  engine::Application::set_resourcesPath(dir_ / "res");
  PathKit::Startup();
  // The folder and the server are new for each test, so a template cached from an earlier one
  // would still name that test's server.
  engine::Resources::ClearCache();
  // Started before the template is written, because the template's cdn field takes the server's
  // URL.
  server_.Start();
  WriteFile(dir_.path() / "res/Core/MgrUpgrade.tmpl",
            "object \"MgrUpgrade\" {\n  component MgrUpgrade { cdn: \"" + server_.url() + "\" }\n}\n");
  Package("sign.txt", "sign-1");
  Package("version.txt", R"({"major":1,"minor":2,"patch":0,"build":10,"revision":0,"time":""})");
  // The packaged index is empty and the packaged version is build 10, so whatever a test publishes
  // is absent from the package. UpdateResume, for instance, serves build 11 with two entries and
  // expects the check to answer AssetsUpdate.
  Package("files.txt", "");
  Package("ABManifest.abmanifest", "manifest-1");
}

void UpgradeFixture::TearDown() {
  EngineFixture::TearDown();
  // The override is static and outlives the fixture. A test that sets it, as UpdateResume does
  // with 1, would otherwise pass it on to the next test in the process.
  engine::Application::set_processorCountOverride(0);
}

void UpgradeFixture::Package(const std::string& name, const std::string& content) { WriteFile(dir_.path() / "pkg/AB" / name, content); }

std::string UpgradeFixture::CachePath(const std::string& name) const { return dir_ / ("data/AB/" + name); }

std::string UpgradeFixture::ServerPath(const std::string& name) const { return dir_ / ("site/StreamingAssets/AB/" + name); }

// The hash and the size describe the plain content, also for a bundle whose served file is the
// packed one. A test that needs the number of bytes transferred must therefore take the size of
// the file at ServerPath, not the entry's size. The plain copy stays under "plain/", outside the
// server's folder.
upgrade::FileEntry UpgradeFixture::Publish(const std::string& name, const std::string& content) {
  auto plain = dir_ / ("plain/" + name);
  WriteFile(plain, content);
  if (upgrade::IsBundle(name)) {
    // The shell's redirection creates or truncates a file but makes no folders, so the target is
    // put in place before xz writes to it.
    WriteFile(ServerPath(name + ".zip"), "");
    EXPECT_EQ(Shell("xz --format=lzma -c '" + plain + "' > '" + ServerPath(name + ".zip") + "'"), 0);
  } else {
    WriteFile(ServerPath(name), content);
  }
  // md5sum prints 32 hex digits, then the file name; the cut keeps the digits.
  auto hash = ShellOutput("md5sum '" + plain + "'").substr(0, 32);
  return {name, hash, static_cast<int32_t>(content.size())};
}

// The extra lines come before the entries and are written as they are, so the caller supplies
// their line ends. An entry s.txt of 50 * 1024 bytes becomes "s.txt|", its hash and "|51200",
// ended by CR LF. Each call replaces the whole index.
void UpgradeFixture::ServeIndex(const Entries& entries, const std::string& extraLines) {
  std::string text = extraLines;
  for (const auto& entry : entries) text += entry.name + "|" + entry.hash + "|" + std::to_string(entry.size) + "\r\n";
  WriteFile(ServerPath("files.txt"), text);
}

void UpgradeFixture::ServeVersion(const std::string& json) { WriteFile(ServerPath("version.txt"), json); }

// Relative to the server's root, the "site" folder, so "site" + UrlPath(name) is the file on disk.
// A bundle r.ab gives "/StreamingAssets/AB/r.ab.zip", while s.txt keeps its name. Faults, recorded
// ranges and request counts are looked up by this path.
std::string UpgradeFixture::UrlPath(const std::string& name) {
  return "/StreamingAssets/AB/" + (upgrade::IsBundle(name) ? name + ".zip" : name);
}

UpgradeFixture::Entries UpgradeFixture::CacheIndex() const { return upgrade::ParseCacheIndex(ReadFile(CachePath("files.txt"))); }

// Sorts its own copy, so that two lists with the same entries compare equal whatever order they
// were in. The order of entries with equal names is not fixed.
UpgradeFixture::Entries UpgradeFixture::ByName(Entries entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

// The same size and seed give the same bytes on each call. Tests rely on this to write into the
// cache the very content they published earlier, without keeping it.
std::string UpgradeFixture::Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  // The shifts and XORs below would keep a state of zero at zero for good; adding 1 lets seed 0
  // start from a nonzero state too.
  uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The condition is tested after a step, so one that already holds still costs a frame. Tests that
// count frames must allow for that.
bool UpgradeFixture::StepUntil(const std::function<bool()>& done) {
  return Eventually([&] {
    Step();
    return done();
  });
}

// Passes `start` a callback that stores its argument, then steps frames until something is stored.
// The empty optional means that no answer came, which differs from an answer of false:
// EXPECT_EQ(Download(), true) fails on both. The template is defined here and not in the header,
// so its uses belong in this file, as with Check and Download.
template <class Result, class Start>
std::optional<Result> UpgradeFixture::RunToCallback(Start start) {
  std::optional<Result> result;
  start([&result](Result got) { result = got; });
  EXPECT_TRUE(Eventually([&] {
    Step();
    return result.has_value();
  }));
  return result;
}

std::optional<CheckUpdateResult> UpgradeFixture::Check() {
  return RunToCallback<CheckUpdateResult>([](auto callback) { MgrUpgrade::Instance()->CheckUpdate(callback); });
}

std::optional<bool> UpgradeFixture::Download() {
  return RunToCallback<bool>([](auto callback) { MgrUpgrade::Instance()->DownloadFileList(callback); });
}

}  // namespace brio::test
