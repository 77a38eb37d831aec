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
// Cache files are replaced through a temporary file and a rename, and a
// download is verified before it replaces anything, so the cache only ever
// holds complete, verified files.
//
// The service is created from the built-in template "Core/MgrUpgrade",
// which supplies `cdn`. Its frame tasks run on its own component and stop
// when the application quits. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

  // The content server's base address, without a trailing "/" (a setting of
  // the template).
  std::string cdn;
  // cdn + "/StreamingAssets/AB", set when the component is created.
  std::string root;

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
  // Fetches the server's index and reports the entries that are new or
  // changed against `locals`. Entries with unsafe names are refused (logged).
  engine::FrameTask GenFileListInternal(std::shared_ptr<const Entries> locals, std::function<void(bool, Entries)> callback);
  // Downloads files[begin] to files[finish - 1], recording each finished
  // entry in `locals` (shared by all batches of a run).
  engine::FrameTask DownloadBatch(std::shared_ptr<Entries> locals, std::shared_ptr<const Entries> files, int64_t begin, int64_t finish);
  // Writes the cache's "files.txt" from `locals`.
  void WriteFileIndex(const Entries& locals);
  // Writes it from `locals` without the entries named `name`.
  void WriteFileIndexWithout(Entries locals, const std::string& name);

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

  Version localVersion_;
  Version remoteVersion_;
  std::vector<engine::TaskHandle> batches_;
  int64_t total_ = 0;
  int64_t download_ = 0;
  int32_t count_ = 0;
};

}  // namespace brio
