// MgrUpgrade: the file index and the batch download.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include <brio/core/digest.h>
#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/engine/application.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/time.h>
#include <brio/launcher/detail/cache_folder.h>
#include <brio/launcher/detail/fetch_lane.h>
#include <brio/launcher/detail/path_join.h>
#include <brio/launcher/detail/upgrade_folders.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/schedule/wait_run_on_thread.h>

namespace brio {
namespace {

using engine::EndOfFrame;
using engine::FrameTask;
using engine::NextFrame;
using engine::SubTask;
using engine::WebRequest;
using upgrade::FetchLane;
using upgrade::FetchOutcome;

// Entries finished between two writes of the cache's index.
constexpr int32_t kIndexInterval = 20;
// Waits before the retries of one entry: none before the first, then this,
// doubling up to the longest.
constexpr double kFirstRetryWait = 0.25;
constexpr double kLongestRetryWait = 15.0;
// Consecutive failures of an entry's check (or answers that it is missing)
// after which the server's index is read again, and the least time between
// two such reads.
constexpr int kFailuresBeforeRecheck = 2;
constexpr double kRecheckInterval = 5.0;

double RetryWait(int failures) {
  if (failures <= 1) return 0.0;
  return std::min(kLongestRetryWait, kFirstRetryWait * std::pow(2.0, failures - 2));
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// Stops a batch's lane when the batch's task ends or is stopped.
struct LaneStop {
  std::shared_ptr<FetchLane> lane;
  ~LaneStop() { lane->Stop(); }
};

// The failure's line in the log, with the Part's message first.
void LogFailure(const FetchOutcome& outcome, const upgrade::EntryLayout& layout, const std::string& name, double wait) {
  std::string message;
  switch (outcome.result) {
    case FetchOutcome::Result::DownloadFailed: message = "Could not download url " + layout.address + " " + outcome.error; break;
    case FetchOutcome::Result::WriteFailed: message = "Could not write bytes " + layout.address + " (" + outcome.error + ")"; break;
    case FetchOutcome::Result::UncompressFailed: message = "Uncompress failed " + name + " (" + outcome.error + ")"; break;
    case FetchOutcome::Result::HashFailed: message = "Check hash failed " + name + " (" + outcome.error + ")"; break;
    default: return;
  }
  if (wait > 0) message += fmt::format(" - retry in {:g} s", wait);
  Log::Error(message);
}

bool SuggestsAnotherDeployment(const FetchOutcome& outcome) {
  return outcome.result == FetchOutcome::Result::HashFailed || outcome.result == FetchOutcome::Result::UncompressFailed ||
         outcome.status == 404 || outcome.status == 410;
}

// What the planning step on the thread pool hands back.
struct FetchPlan {
  std::vector<upgrade::FileEntry> fetch;
  std::string digest;
};

}  // namespace

void MgrUpgrade::DownloadFileList(std::function<void(bool)> callback) { StartTask(DownloadFileListInternal(std::move(callback))); }

FrameTask MgrUpgrade::DownloadFileListInternal(std::function<void(bool)> callback) {
  auto locals = std::make_shared<Entries>(upgrade::ParseCacheIndex(FileKit::ReadAllText(upgrade::CacheFile("files.txt"))));
  bool obtained = false;
  auto files = std::make_shared<Entries>();
  auto gen = GenFileListInternal(locals, [&obtained, &files](bool ok, Entries changed) {
    obtained = ok;
    *files = std::move(changed);
  });
  co_await SubTask(std::move(gen));
  if (!obtained) {
    if (callback) callback(false);
    co_return;
  }

  total_ = 0;
  download_ = 0;
  count_ = 0;
  for (const auto& entry : *files) total_ += entry.size;
  if (total_ != 0) {
    PrepareRun(*locals, *files);
    StartBatches(locals, files);
    // Finished entries are counted, not bytes: an entry of size 0 still has
    // to be in the cache before the run may report success.
    int64_t target = static_cast<int64_t>(files->size());
    double nextRecheck = 0;
    while (count_ < target) {
      co_await EndOfFrame{};
      if (!recheckIndex_ || Now() < nextRecheck) continue;
      recheckIndex_ = false;
      nextRecheck = Now() + kRecheckInterval;
      const auto before = serverIndexDigest_;
      bool read = false;
      auto fresh = std::make_shared<Entries>();
      // Entries being replaced may have their new file already: compared as
      // unknown, they are fetched again or found present by their MD5.
      auto snapshot = std::make_shared<const Entries>(Settled(*locals));
      auto again = GenFileListInternal(snapshot, [&read, &fresh](bool ok, Entries changed) {
        read = ok;
        *fresh = std::move(changed);
      });
      co_await SubTask(std::move(again));
      if (!read || serverIndexDigest_ == before) continue;

      Log::Info("The server's file index changed during the update; going on with the new one");
      StopBatches();
      auto version = LoadVersionInternal(upgrade::JoinPath(root, "version.txt"), [this](bool ok, Version got) {
        if (ok) remoteVersion_ = std::move(got);
      });
      co_await SubTask(std::move(version));
      files = fresh;
      total_ = download_;
      for (const auto& entry : *files) total_ += entry.size;
      PrepareRun(*locals, *files);
      StartBatches(locals, files);
      target = count_ + static_cast<int64_t>(files->size());
    }
    WriteFileIndex(*locals);
  }

  localVersion_ = remoteVersion_;
  FileKit::WriteReplacing(upgrade::CacheFile("version.txt"), localVersion_.ToJson());
  if (callback) callback(true);
}

FrameTask MgrUpgrade::GenFileListInternal(std::shared_ptr<const Entries> locals, std::function<void(bool, Entries)> callback) {
  auto url = upgrade::JoinPath(root, "files.txt");
  auto request = WebRequest::Get(url, {.timeoutMs = stallLimitMs(), .maxBytes = kMaxIndexBytes});
  co_await request;
  if (!request->error().empty()) {
    Log::Error("Could not download url " + url + " " + request->error());
    if (callback) callback(false, {});
    co_return;
  }
  // Parsing, the name checks and a look at each listed cache file are work
  // for the pool: an index may have a million lines.
  auto plan = std::make_shared<FetchPlan>();
  // The request has ended: its body is read on the worker and nowhere else.
  auto work = WaitRunOnThread::Get([plan, request, locals, folder = upgrade::CacheFolder()] {
    const auto& body = request->bytes();
    std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto server = upgrade::RefuseMalformedHashes(upgrade::RefuseUnsafeNames(upgrade::ParseServerIndex(text), folder));
    const auto listed = server.size();
    plan->fetch = upgrade::EntriesToFetch(*locals, std::move(server), folder);
    plan->digest = ToHex(Md5(text));
    Log::Info("Server index: " + std::to_string(listed) + " entries, " + std::to_string(plan->fetch.size()) + " to fetch");
  });
  co_await work;
  if (!work->error().empty()) {
    if (callback) callback(false, {});
    co_return;
  }
  serverIndexDigest_ = plan->digest;
  if (callback) callback(true, std::move(plan->fetch));
}

void MgrUpgrade::PrepareRun(const Entries& locals, const Entries& files) {
  if (int removed = upgrade::RemoveLeftovers(upgrade::CacheFolder(), files, root); removed > 0) {
    Log::Info("Removed " + std::to_string(removed) + " temporary files left by an earlier run");
  }
  // The batches replace files at any moment from now on: the index on disk
  // stops listing them until they are recorded, so that a run cut short
  // never leaves a name under a hash its file does not have.
  replacing_.clear();
  localAt_.clear();
  localAt_.reserve(locals.size() + files.size());
  for (size_t i = 0; i < locals.size(); ++i) localAt_.emplace(locals[i].name, i);
  for (const auto& entry : files) {
    if (localAt_.contains(entry.name)) replacing_.insert(entry.name);
  }
  if (!replacing_.empty()) WriteRunIndex(locals);
}

void MgrUpgrade::StartBatches(const std::shared_ptr<Entries>& locals, const std::shared_ptr<const Entries>& files) {
  StopBatches();
  const int64_t cores = std::max(1, engine::Application::processorCount());
  const auto entries = static_cast<int64_t>(files->size());
  for (int64_t i = 0; i < cores; ++i) {
    batches_.push_back(StartTask(DownloadBatch(locals, files, entries * i / cores, entries * (i + 1) / cores)));
  }
}

void MgrUpgrade::StopBatches() {
  for (auto handle : batches_) StopTask(handle);
  batches_.clear();
}

FrameTask MgrUpgrade::DownloadBatch(std::shared_ptr<Entries> locals, std::shared_ptr<const Entries> files, int64_t begin, int64_t finish) {
  if (begin >= finish) co_return;
  const auto folder = upgrade::CacheFolder();
  LaneStop stop{FetchLane::Make(files, {.root = root, .folder = folder, .stallLimitMs = stallLimitMs()})};
  auto& lane = *stop.lane;
  for (int64_t index = begin; index < finish; ++index) lane.Queue(index, false);
  // Entries are recorded in batch order, each as soon as it and those
  // before it are in the cache; a failing entry holds the record (not the
  // transfers) of the ones after it.
  std::unordered_map<int64_t, int> failures;
  std::vector<std::pair<double, int64_t>> waits;  // (when, index) of retries to come
  std::unordered_set<int64_t> done;
  int64_t next = begin;
  for (;;) {
    for (const auto& outcome : lane.TakeOutcomes()) {
      if (outcome.succeeded()) {
        done.insert(outcome.index);
        continue;
      }
      const auto& entry = (*files)[outcome.index];
      int& failed = ++failures[outcome.index];
      const double wait = RetryWait(failed);
      LogFailure(outcome, upgrade::LayoutOf(entry, root, folder), entry.name, wait);
      if (failed >= kFailuresBeforeRecheck && SuggestsAnotherDeployment(outcome)) recheckIndex_ = true;
      if (wait > 0) {
        waits.emplace_back(Now() + wait, outcome.index);
      } else {
        lane.Queue(outcome.index, true);
      }
    }
    const double now = Now();
    std::erase_if(waits, [&](const auto& retry) {
      if (retry.first > now) return false;
      lane.Queue(retry.second, true);
      return true;
    });
    while (next < finish && done.contains(next)) Record(*locals, (*files)[next++]);
    if (next == finish) co_return;
    co_await NextFrame{};
  }
}

void MgrUpgrade::Record(Entries& locals, const FileEntry& entry) {
  const auto [first, last] = localAt_.equal_range(entry.name);
  for (auto at = first; at != last; ++at) {
    locals[at->second].hash = entry.hash;
    locals[at->second].size = entry.size;
  }
  if (first == last) {
    localAt_.emplace(entry.name, locals.size());
    locals.push_back(entry);
  }
  replacing_.erase(entry.name);
  ++count_;
  if (count_ % kIndexInterval == 0) WriteRunIndex(locals);
  download_ += entry.size;
}

void MgrUpgrade::WriteFileIndex(const Entries& locals) {
  FileKit::WriteReplacing(upgrade::CacheFile("files.txt"), upgrade::FormatFileIndex(locals));
}

void MgrUpgrade::WriteRunIndex(const Entries& locals) {
  if (replacing_.empty()) {
    WriteFileIndex(locals);
  } else {
    WriteFileIndex(Settled(locals));
  }
}

MgrUpgrade::Entries MgrUpgrade::Settled(const Entries& locals) const {
  Entries settled;
  settled.reserve(locals.size());
  for (const auto& local : locals) {
    if (!replacing_.contains(local.name)) settled.push_back(local);
  }
  return settled;
}

}  // namespace brio
