// MgrUpgrade: the file index and the batch download.
#include <algorithm>

#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/engine/application.h>
#include <brio/engine/http/web_request.h>
#include <brio/launcher/cache_file.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/launcher/detail/path_join.h>
#include <brio/launcher/detail/upgrade_folders.h>

namespace brio {
namespace {

using engine::EndOfFrame;
using engine::FrameTask;
using engine::SubTask;
using engine::WebRequest;

// Entries finished between two writes of the cache's index.
constexpr int32_t kIndexInterval = 20;

bool ListedUnderAnotherHash(const std::vector<upgrade::FileEntry>& locals, const upgrade::FileEntry& entry) {
  return std::any_of(locals.begin(), locals.end(), [&entry](const auto& local) { return local.name == entry.name && local.hash != entry.hash; });
}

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
    for (auto handle : batches_) StopTask(handle);
    batches_.clear();
    const int64_t cores = std::max(1, engine::Application::processorCount());
    const auto entries = static_cast<int64_t>(files->size());
    for (int64_t i = 0; i < cores; ++i) {
      batches_.push_back(StartTask(DownloadBatch(locals, files, entries * i / cores, entries * (i + 1) / cores)));
    }
    // Finished entries are counted, not bytes: an entry of size 0 still has
    // to be in the cache before the run may report success.
    while (count_ < entries) co_await EndOfFrame{};
    WriteFileIndex(*locals);
  }

  localVersion_ = remoteVersion_;
  upgrade::WriteReplacing(upgrade::CacheFile("version.txt"), localVersion_.ToJson());
  if (callback) callback(true);
}

FrameTask MgrUpgrade::GenFileListInternal(std::shared_ptr<const Entries> locals, std::function<void(bool, Entries)> callback) {
  auto url = upgrade::JoinPath(root, "files.txt");
  auto request = WebRequest::Get(url);
  co_await request;
  if (!request->error().empty()) {
    Log::Error("Could not download url " + url + " " + request->error());
    if (callback) callback(false, {});
    co_return;
  }
  auto server = upgrade::RefuseUnsafeNames(upgrade::ParseServerIndex(request->text()), upgrade::CacheFolder());
  if (callback) callback(true, upgrade::ChangedEntries(*locals, server));
}

FrameTask MgrUpgrade::DownloadBatch(std::shared_ptr<Entries> locals, std::shared_ptr<const Entries> files, int64_t begin, int64_t finish) {
  const auto folder = upgrade::CacheFolder();
  int64_t index = begin;
  while (index < finish) {
    // A failed step logs and comes back here for the same entry.
    const FileEntry entry = (*files)[index];
    const auto layout = upgrade::LayoutOf(entry, root, folder);
    Log::Info("Download url: " + layout.address);
    auto request = WebRequest::Get(layout.address);
    co_await request;
    if (!request->error().empty()) {
      Log::Error("Could not download url " + layout.address + " " + request->error());
      continue;
    }

    // The verified content is first complete in `fresh`, beside the cache
    // file, and only then renamed over it.
    auto fresh = upgrade::TemporaryPathFor(layout.file);
    auto written = layout.bundle ? layout.downloaded : fresh;
    if (!FileKit::WriteAllBytes(written, request->bytes())) {
      Log::Error("Could not write bytes " + layout.address);
      FileKit::Delete(written);
      continue;
    }
    if (layout.bundle) {
      auto unpack = FileKit::UncompressLZMAAsync(layout.downloaded, fresh);
      co_await unpack;
      FileKit::Delete(layout.downloaded);
      if (!unpack->error().empty()) {
        Log::Error("Uncompress failed " + entry.name);
        FileKit::Delete(fresh);
        continue;
      }
    }
    if (FileKit::ComputeHash(fresh, "x2") != entry.hash) {
      Log::Error("Check hash failed " + entry.name);
      FileKit::Delete(fresh);
      continue;
    }
    // The index on disk is only written every few entries; an entry it
    // lists under another hash leaves it before its file changes, so that
    // a run cut short here never leaves a name paired with a wrong hash.
    if (ListedUnderAnotherHash(*locals, entry)) WriteFileIndexWithout(*locals, entry.name);
    if (!upgrade::ReplaceFile(fresh, layout.file)) {
      Log::Error("Could not write bytes " + layout.address);
      continue;
    }

    bool known = false;
    for (auto& local : *locals) {
      if (local.name != entry.name) continue;
      local.hash = entry.hash;
      local.size = entry.size;
      known = true;
    }
    if (!known) locals->push_back(entry);
    ++index;
    ++count_;
    if (count_ % kIndexInterval == 0) WriteFileIndex(*locals);
    download_ += entry.size;
  }
}

void MgrUpgrade::WriteFileIndex(const Entries& locals) {
  upgrade::WriteReplacing(upgrade::CacheFile("files.txt"), upgrade::FormatFileIndex(locals));
}

void MgrUpgrade::WriteFileIndexWithout(Entries locals, const std::string& name) {
  std::erase_if(locals, [&name](const auto& local) { return local.name == name; });
  WriteFileIndex(locals);
}

}  // namespace brio
