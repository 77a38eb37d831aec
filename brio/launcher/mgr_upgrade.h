#pragma once
// MgrUpgrade: keeps the local content cache current.
//
// At every start the check (CheckUpdateInternal) makes sure the cache
// belongs to the installed package (a changed "sign.txt" resets the cache's
// index files to the package's), then compares the package's "version.txt"
// with the server's. When only content changed, DownloadFileListInternal
// brings the cache to the server's state: it fetches the server's
// "files.txt", downloads the changed entries in one batch per processor
// core, unpacks the LZMA-packed bundles, verifies every file's MD5, keeps
// the cache's index current and records the server's version last.
//
// Folders: the cache is <persistent data>/AB, the package's copy is
// <streaming assets>/AB, the server's is `root` = `cdn` + "/StreamingAssets/AB".
//
// What the download promises:
// - The cache only ever holds complete, verified files, replaced by a rename
//   (a reader with the old file open keeps its bytes), and the cache's index
//   on disk never lists a name under a hash its file does not have, so a run
//   may be cut short at any moment.
// - Nothing received is fetched twice: a body streams into a part file named
//   from its entry (name and hash) as it arrives, and the next attempt, in
//   this run or the next, asks for the rest with a range. An entry whose
//   cache file has its MD5 already is recorded without a transfer. Parts
//   that belong to no entry of the server's index, and the temporaries of
//   runs cut short, are removed when a run starts; a run that completes
//   leaves none.
// - A damaged cache heals: an entry the cache lists whose file is missing,
//   not a regular file, or of another length than its entry is fetched
//   again; VerifyCache checks every file's MD5 as well.
// - A failing entry is retried until it succeeds, but only the first retry
//   is immediate; later ones wait 0.25 s, doubling up to 15 s (real time of
//   the frame clock), each failure logged once. When an entry keeps failing
//   its check (or keeps missing on the server), the server's "files.txt" is
//   read again; if the deployment changed, the run goes on with the new
//   index, keeping what is verified, and ends with the cache equal to it.
// - A transfer that makes no progress for `stallTimeout` seconds of wall
//   time, connecting included, fails and takes the retry path; the check's
//   requests then report Failure.
// - Outside input is bounded: a "version.txt" over kMaxVersionBytes and a
//   "files.txt" over kMaxIndexBytes are refused (the Failure / false results),
//   JSON is read with a depth limit, a body longer than its entry can be and
//   an unpacking whose output passes its entry's size fail at once.
// - The main thread only starts work and records results: transfers run on
//   the network thread and unpacking and hashing on the engine's thread
//   pool; a batch keeps its next transfer going while the last one is
//   unpacked and checked, and finishes as many entries in a frame as are
//   ready.
//
// The service is created from the built-in template "Core/MgrUpgrade",
// which supplies `cdn` (and may set `stallTimeout`); an empty `cdn` (the
// framework's own template) is warned about at creation, since a game
// ships its own template with its server. Its frame tasks run on
// its own component and stop when the application quits; stopping them
// stops the transfers and keeps their parts. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <brio/core/mono_singleton.h>
#include <brio/core/version.h>
#include <brio/engine/frame_task.h>
#include <brio/launcher/check_update_result.h>
#include <brio/launcher/file_index.h>

namespace brio {

class MgrUpgrade : public MonoSingleton<MgrUpgrade> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/MgrUpgrade", .hideFlags = 1, .resource = true};

  using FileEntry = upgrade::FileEntry;
  using Entries = std::vector<FileEntry>;

  // The largest "version.txt" and "files.txt" read from the server.
  static constexpr size_t kMaxVersionBytes = 64 * 1024;
  static constexpr size_t kMaxIndexBytes = 64 * 1024 * 1024;

  // What VerifyCache found and did.
  struct CacheCheck {
    int32_t checked = 0;                // files of the cache's index hashed
    std::vector<std::string> damaged;   // listed names whose file was missing or of another MD5
    bool repaired = false;              // the download that followed brought the cache to the server's state
  };

  // The content server's base address, without a trailing "/" (a setting of
  // the template).
  std::string cdn;
  // cdn + "/StreamingAssets/AB", set when the component is created.
  std::string root;
  // Replaces the template's server (a player's or a test's own, chosen at
  // run time): sets cdn and root, and logs "Root " + root again, saying
  // which address the template named, so the log shows the one in use.
  void UseServer(std::string address);
  // The longest, in seconds of wall time, that a transfer may go without
  // progress, connecting included (a setting of the template).
  float stallTimeout = 30.0f;

  // Starts CheckUpdateInternal / DownloadFileListInternal as frame tasks on
  // this component.
  void CheckUpdate(std::function<void(CheckUpdateResult)> callback);
  void DownloadFileList(std::function<void(bool)> callback);

  // The check; reports Failure when the server's version was not read.
  engine::FrameTask CheckUpdateInternal(std::function<void(CheckUpdateResult)> callback);
  // The whole download: true once every changed file is in the cache and
  // the server's version is recorded; false when the server's index was
  // not obtained. A single file that fails is retried until it succeeds.
  engine::FrameTask DownloadFileListInternal(std::function<void(bool)> callback);
  // Fetches the server's index and reports the entries to fetch: new or
  // changed against `locals`, or listed there with a damaged file. Entries
  // with unsafe names or malformed hashes are refused (logged). Parsing and
  // the checks run on the thread pool.
  engine::FrameTask GenFileListInternal(std::shared_ptr<const Entries> locals, std::function<void(bool, Entries)> callback);
  // Downloads files[begin] to files[finish - 1], recording each finished
  // entry in `locals` (shared by all batches of a run) in that order.
  engine::FrameTask DownloadBatch(std::shared_ptr<Entries> locals, std::shared_ptr<const Entries> files, int64_t begin, int64_t finish);
  // Writes the cache's "files.txt" from `locals`.
  void WriteFileIndex(const Entries& locals);

  // The repair of a damaged cache, for the player's --verify-cache and the
  // launcher's cache-repair box: hashes every file the cache's index lists
  // (on the thread pool), takes those that are missing or of another MD5
  // out of the index and, if there were any, runs DownloadFileListInternal,
  // which fetches them again. The callback reports what was checked,
  // what was damaged and whether the repair completed. Run it after the
  // update check: like any download it records the version the check read.
  void VerifyCache(std::function<void(CacheCheck)> callback);
  engine::FrameTask VerifyCacheInternal(std::function<void(CacheCheck)> callback);

  // The package's version as the last check read it, and the server's as
  // the last successful check read it.
  const Version& localVersion() const { return localVersion_; }
  const Version& remoteVersion() const { return remoteVersion_; }

  // Download counters of the current run: the sizes of all changed entries,
  // of those finished so far, and how many are finished.
  int64_t total() const { return total_; }
  int64_t download() const { return download_; }
  int32_t count() const { return count_; }
  // download / total, or 0 while total is 0.
  float progress() const;

 protected:
  void OnCreate() override;
  void OnQuit() override;

 private:
  engine::FrameTask CheckOveride();
  engine::FrameTask Extra(std::string from, std::string to, std::function<void(bool)> callback);
  engine::FrameTask LoadVersionInternal(std::string url, std::function<void(bool, Version)> callback);

  // The download's own steps (see mgr_upgrade_download.cpp).
  void PrepareRun(const Entries& locals, const Entries& files);
  void StartBatches(const std::shared_ptr<Entries>& locals, const std::shared_ptr<const Entries>& files);
  void StopBatches();
  void Record(Entries& locals, const FileEntry& entry);
  void WriteRunIndex(const Entries& locals);
  // `locals` without the entries being replaced.
  Entries Settled(const Entries& locals) const;
  int64_t stallLimitMs() const;

  Version localVersion_;
  Version remoteVersion_;
  std::vector<engine::TaskHandle> batches_;
  int64_t total_ = 0;
  int64_t download_ = 0;
  int32_t count_ = 0;
  // Names the run is replacing, left out of the index on disk until recorded.
  std::unordered_set<std::string> replacing_;
  // Where each name sits in the run's `locals` (every line of a name listed
  // twice), so that recording an entry does not walk the whole index.
  std::unordered_multimap<std::string, size_t> localAt_;
  // MD5 of the server's "files.txt" as last read, to tell a changed deployment.
  std::string serverIndexDigest_;
  // A batch asks for the server's index to be read again.
  bool recheckIndex_ = false;
};

}  // namespace brio
