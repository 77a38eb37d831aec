/*
 * Decides at start whether the game needs new content or a new version. A check first compares the
 * package's signature with the cached one and re-copies the index files if they differ, then reads
 * the package's version and the server's, and reports the result through the callback. Each step
 * is a frame task awaited before the next begins. The versions it stores are what the later
 * download records, so the check has to come first.
 */
#include <brio/launcher/mgr_upgrade.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/reflect.h>
#include <brio/launcher/detail/path_join.h>
#include <brio/launcher/detail/upgrade_folders.h>

namespace brio {
namespace {

using engine::FrameTask;
using engine::SubTask;
using engine::WebRequest;

const auto reflectMgrUpgrade = engine::Reflect<MgrUpgrade>("MgrUpgrade")
                                   .Base<engine::Behaviour>()
                                   .Field("cdn", &MgrUpgrade::cdn)
                                   .Field("stallTimeout", &MgrUpgrade::stallTimeout);

}  // namespace

void MgrUpgrade::OnCreate() {
  root = cdn + "/StreamingAssets/AB";
  Log::Info("Root " + root);
  if (cdn.empty()) {
    Log::Warn("MgrUpgrade: no content server: the built-in template \"Core/MgrUpgrade\" sets no cdn; give the game's "
              "content its own Resources/Core/MgrUpgrade.tmpl with the server's address (or call UseServer)");
  }
}

// The root is derived again here because OnCreate built it from the template's address; the old
// address is kept only for the log line.
void MgrUpgrade::UseServer(std::string address) {
  std::string before = std::exchange(cdn, std::move(address));
  root = cdn + "/StreamingAssets/AB";
  Log::Info("Root " + root + " (in place of the template's \"" + before + "\")");
}

void MgrUpgrade::OnQuit() { StopAllTasks(); }

void MgrUpgrade::CheckUpdate(std::function<void(CheckUpdateResult)> callback) { StartTask(CheckUpdateInternal(std::move(callback))); }

FrameTask MgrUpgrade::CheckUpdateInternal(std::function<void(CheckUpdateResult)> callback) {
  // Capturing the callback by reference is sound because the parameter lives in this coroutine's
  // frame as long as the lambda does.
  auto report = [&callback](CheckUpdateResult result) {
    if (callback) callback(result);
  };
  auto overide = CheckOveride();
  co_await SubTask(std::move(overide));

  Version local;
  auto readLocal = LoadVersionInternal(upgrade::PackageUrl("version.txt"), [&local](bool, Version version) { local = std::move(version); });
  co_await SubTask(std::move(readLocal));
  localVersion_ = local;
  if (root.empty()) {
    report(CheckUpdateResult::NoUpdate);
    co_return;
  }

  bool read = false;
  Version remote;
  auto readRemote = LoadVersionInternal(upgrade::JoinPath(root, "version.txt"), [&read, &remote](bool ok, Version version) {
    read = ok;
    remote = std::move(version);
  });
  co_await SubTask(std::move(readRemote));
  if (!read) {
    report(CheckUpdateResult::Failure);
    co_return;
  }
  Log::Info(localVersion_.ToString() + " -> " + remote.ToString());
  // Stored only after a successful read, so a failed check leaves the earlier server version in
  // place.
  remoteVersion_ = remote;
  // Any difference in major or minor counts, even a lower server number. From 1.2.5, a server at
  // 1.3.0 gives HasNewVersion, 1.2.7 gives AssetsUpdate, and 1.2.4 gives NoUpdate.
  if (remote.major != localVersion_.major || remote.minor != localVersion_.minor) {
    report(CheckUpdateResult::HasNewVersion);
  } else {
    report(remote.build > localVersion_.build ? CheckUpdateResult::AssetsUpdate : CheckUpdateResult::NoUpdate);
  }
}

FrameTask MgrUpgrade::CheckOveride() {
  auto url = upgrade::PackageUrl("sign.txt");
  auto request = WebRequest::Get(url, {.timeoutMs = stallLimitMs()});
  co_await request;
  std::string signature;
  if (request->error().empty()) {
    signature = request->text();
  } else {
    Log::Error("Could not load " + url + ":", request->error());
  }
  auto cacheSign = upgrade::CacheFile("sign.txt");
  // The file test comes first, so a cache without a signature goes on to the reinstall instead of
  // being read.
  if (std::filesystem::is_regular_file(cacheSign) && FileKit::ReadAllText(cacheSign) == signature) co_return;

  Log::Info("reinstall...");
  FileKit::WriteReplacing(cacheSign, signature);
  for (const char* name : {"version.txt", "files.txt", "ABManifest.abmanifest"}) {
    auto copy = Extra(name, name, nullptr);
    co_await SubTask(std::move(copy));
  }
}

FrameTask MgrUpgrade::Extra(std::string from, std::string to, std::function<void(bool)> callback) {
  auto request = WebRequest::Get(upgrade::PackageUrl(from), {.timeoutMs = stallLimitMs()});
  co_await request;
  // The write is reached only when the request succeeded, so a failed read leaves the cached file
  // as it was.
  bool copied = request->error().empty() && FileKit::WriteReplacing(upgrade::CacheFile(to), request->bytes());
  if (callback) callback(copied);
}

FrameTask MgrUpgrade::LoadVersionInternal(std::string url, std::function<void(bool, Version)> callback) {
  auto request = WebRequest::Get(url, {.timeoutMs = stallLimitMs(), .maxBytes = kMaxVersionBytes});
  co_await request;
  // A copy, because TryParse puts its own message here; the log line below then serves both
  // transfer and parse failures.
  std::string error = request->error();
  Version version;
  // A body that is not a version object is a failed read like any other.
  if (error.empty() && Version::TryParse(request->text(), version, error)) {
    if (callback) callback(true, version);
    co_return;
  }
  Log::Error("Could not load " + url + ":", error);
  if (callback) callback(false, Version());
}

// Never below 1 ms, even for a zero or negative setting; 30 s gives 30000.
int64_t MgrUpgrade::stallLimitMs() const { return std::max<int64_t>(1, std::llround(static_cast<double>(stallTimeout) * 1000.0)); }

// Divides as double, since float cannot hold large byte counts exactly.
float MgrUpgrade::progress() const { return total_ == 0 ? 0.0f : static_cast<float>(static_cast<double>(download_) / static_cast<double>(total_)); }

}  // namespace brio
