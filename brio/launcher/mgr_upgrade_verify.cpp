// MgrUpgrade: verifying the cache's files and repairing what is damaged.
#include <algorithm>
#include <memory>

#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/engine/thread_pool.h>
#include <brio/launcher/detail/cache_folder.h>
#include <brio/launcher/detail/path_join.h>
#include <brio/launcher/detail/upgrade_folders.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/schedule/wait_run_on_thread.h>

namespace brio {

using engine::FrameTask;
using engine::SubTask;

void MgrUpgrade::VerifyCache(std::function<void(CacheCheck)> callback) { StartTask(VerifyCacheInternal(std::move(callback))); }

// The coroutine reads the index, lets the workers flag damaged files, then reports or repairs. The
// list and flags are held by shared_ptr because the worker closures use them too.
FrameTask MgrUpgrade::VerifyCacheInternal(std::function<void(CacheCheck)> callback) {
  auto listed = std::make_shared<const Entries>(upgrade::ParseCacheIndex(FileKit::ReadAllText(upgrade::CacheFile("files.txt"))));
  // One share of the files per worker; each flags the damaged ones it finds.
  auto damaged = std::make_shared<std::vector<char>>(listed->size(), 0);
  // At least one share is needed, as the count is also the stride below. With 3 shares and 8
  // files, share 0 takes 0, 3 and 6, share 1 takes 1, 4 and 7, and share 2 takes 2 and 5.
  const auto shares = static_cast<size_t>(std::max(1, engine::ThreadPool::WorkerCount()));
  std::vector<std::shared_ptr<WaitRunOnThread>> work;
  for (size_t share = 0; share < shares && share < listed->size(); ++share) {
    work.push_back(WaitRunOnThread::Get([listed, damaged, share, shares, folder = upgrade::CacheFolder()] {
      // Each index falls to one share, so the workers write separate char elements and need no
      // lock.
      for (size_t i = share; i < listed->size(); i += shares) {
        const auto& entry = (*listed)[i];
        const auto file = upgrade::JoinPath(folder, entry.name);
        // The hash is computed only for files that pass LooksIntact.
        bool whole = upgrade::LooksIntact(file, entry.size) && FileKit::ComputeHash(file, "x2") == entry.hash;
        (*damaged)[i] = whole ? 0 : 1;
      }
    }));
  }
  // The flags are complete only after every share has finished, so nothing below may move above
  // this loop.
  for (const auto& share : work) co_await share;

  CacheCheck check;
  check.checked = static_cast<int32_t>(listed->size());
  Entries kept;
  for (size_t i = 0; i < listed->size(); ++i) {
    if ((*damaged)[i]) {
      check.damaged.push_back((*listed)[i].name);
    } else {
      kept.push_back((*listed)[i]);
    }
  }
  if (check.damaged.empty()) {
    check.repaired = true;
  } else {
    Log::Warn("The cache holds " + std::to_string(check.damaged.size()) + " damaged files; fetching them again");
    // Out of the index, they are new entries to the download.
    WriteFileIndex(kept);
    // The callback may refer to the local check because this coroutine stays suspended in the
    // co_await until the repair task ends.
    auto repair = DownloadFileListInternal([&check](bool ok) { check.repaired = ok; });
    co_await SubTask(std::move(repair));
  }
  if (callback) callback(std::move(check));
}

}  // namespace brio
