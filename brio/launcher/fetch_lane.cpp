#include <brio/launcher/detail/fetch_lane.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include <brio/core/detail/file_stream.h>
#include <brio/core/digest.h>
#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/core/lzma_alone.h>
#include <brio/engine/error.h>
#include <brio/engine/http/async_transfer.h>
#include <brio/engine/thread_pool.h>
#include <brio/launcher/detail/cache_folder.h>
#include <brio/launcher/detail/unpack_budget.h>

namespace brio::upgrade {
namespace {

namespace fs = std::filesystem;
using Result = FetchOutcome::Result;

// A packed body this much longer than the content it unpacks to is not an
// LZMA stream of it (incompressible data grows by well under this).
int64_t PackedLimit(int64_t size) { return size + size / 8 + 4096; }

// The length of a regular file, or -1. One lstat.
int64_t LengthOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return status.st_size;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// Why the lane's work stopped early; not a failure of the entry.
struct Stopped {};

// What unpacking an entry holds: its decoder's dictionary (at most the
// content build's, at most the content's size) and the coder's buffers.
int64_t UnpackCost(const FileEntry& entry, bool bundle) {
  constexpr int64_t kBuffers = 256 << 10;
  return bundle ? std::min<int64_t>(entry.size, LzmaAlone::kDictionarySize) + kBuffers : kBuffers;
}

using Reader = LzmaAlone::Reader;

Reader FromFile(FileStream& file) {
  return [&file](std::span<uint8_t> buffer) { return file.Read(buffer); };
}

Reader FromMemory(std::span<const uint8_t>& rest) {
  return [&rest](std::span<uint8_t> buffer) {
    size_t n = std::min(buffer.size(), rest.size());
    std::copy_n(rest.begin(), n, buffer.begin());
    rest = rest.subspan(n);
    return n;
  };
}

// Unpacks (or, for a plain entry, copies) what `read` gives into `fresh`,
// hashing the output as it is written; the MD5 as lower-case hex. Fails as
// soon as the output passes `size` bytes.
std::string WriteAndHash(const Reader& read, bool unpack, const std::string& fresh, int64_t size, const std::atomic<bool>& stopping, bool& writeFailed) {
  FileStream out(fresh, FileStream::Mode::Create);
  Md5Stream md5;
  auto take = [&](std::span<uint8_t> buffer) {
    if (stopping.load(std::memory_order_relaxed)) throw Stopped{};
    return read(buffer);
  };
  auto write = [&](std::span<const uint8_t> bytes) {
    md5.Update(bytes);
    try {
      out.Write(bytes);
    } catch (...) {
      writeFailed = true;
      throw;
    }
  };
  if (unpack) {
    LzmaAlone::Unpack(take, write, static_cast<uint64_t>(size));
  } else {
    constexpr size_t kBlock = 64 << 10;
    auto block = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
    while (size_t got = take({block.get(), kBlock})) write({block.get(), got});
  }
  try {
    out.Close();
  } catch (...) {
    writeFailed = true;
    throw;
  }
  return ToHex(md5.Finish());
}

}  // namespace

// One transfer's destination. A small body (at most kHeldBody) that arrives
// whole in its first piece stays in memory: on a fast network a file for it would cost more
// than it saves. Any other body streams into the part file, each piece
// handed to the system as it comes, so that a process killed meanwhile
// loses only what was still on its way; the bytes of a held body whose
// transfer breaks off go to the part too, for the next attempt to resume.
// Network thread only, until the transfer ended.
struct FetchLane::Receiving {
  static constexpr int64_t kHeldBody = 256 << 10;

  std::string part;
  int64_t resumeAt = 0;
  int64_t limit = 0;
  bool started = false;
  bool toFile = false;  // the body went to the part (the file is closed at the end)
  int64_t expected = -1;  // the length of a body that may be held
  std::vector<uint8_t> held;
  std::unique_ptr<FileStream> file;
  int64_t length = 0;
  bool tooLong = false;
  std::string writeError;

  bool inMemory() const { return started && !toFile; }

  bool Receive(const engine::HttpResponseHead& head, std::span<const uint8_t> piece) {
    if (!head.success()) return false;  // an error page is not the content
    try {
      if (!started) Start(head);
      if (length + static_cast<int64_t>(piece.size()) > limit) {
        tooLong = true;
        return false;
      }
      length += static_cast<int64_t>(piece.size());
      if (!file && length == expected) {
        held.assign(piece.begin(), piece.end());
      } else {
        if (!file) Spill();
        file->Write(piece);
        file->Flush();
      }
      return true;
    } catch (const std::exception& error) {
      writeError = error.what();
      return false;
    }
  }

  // At the end of the transfer: an answer without a body is an empty one,
  // and the bytes of a cut answer go to the part.
  void Finish(const engine::HttpResponse& response) {
    try {
      if (!started && response.ok()) Start(response.head);
      if (inMemory() && !response.ok() && !tooLong && !held.empty()) Spill();
      if (file) file->Close();
    } catch (const std::exception& error) {
      if (writeError.empty()) writeError = error.what();
    }
    file.reset();
  }

 private:
  // Only a body that starts at byte 0 is ever held, so its part starts afresh.
  void Spill() {
    toFile = true;
    file = std::make_unique<FileStream>(part, FileStream::Mode::Create);
    file->Write(held);
    held = {};
  }

  void Start(const engine::HttpResponseHead& head) {
    started = true;
    // A server that ignores the range sends the whole body: it starts the part again.
    bool append = resumeAt > 0 && head.partial;
    length = append ? resumeAt : 0;
    if (!append && head.contentLength >= 0 && head.contentLength <= kHeldBody) {
      expected = head.contentLength;
      return;
    }
    toFile = true;
    file = std::make_unique<FileStream>(part, append ? FileStream::Mode::Append : FileStream::Mode::Create);
  }
};

std::shared_ptr<FetchLane> FetchLane::Make(std::shared_ptr<const std::vector<FileEntry>> files, FetchSettings settings) {
  return std::shared_ptr<FetchLane>(new FetchLane(std::move(files), std::move(settings)));
}

FetchLane::FetchLane(std::shared_ptr<const std::vector<FileEntry>> files, FetchSettings settings)
    : files_(std::move(files)), settings_(std::move(settings)) {}

FetchLane::~FetchLane() = default;

void FetchLane::Queue(int64_t index, bool retry) {
  Item item{index, !retry};
  {
    std::lock_guard lock(mutex_);
    if (stopped()) return;
    if (busy_) {
      if (retry) {
        waiting_.push_front(item);
      } else {
        waiting_.push_back(item);
      }
      return;
    }
    busy_ = true;
  }
  Begin(item);
}

std::vector<FetchOutcome> FetchLane::TakeOutcomes() {
  std::lock_guard lock(mutex_);
  std::vector<FetchOutcome> taken;
  taken.swap(outcomes_);
  return taken;
}

void FetchLane::Stop() {
  auto keep = shared_from_this();  // the transfer's callbacks may hold the last other reference
  std::shared_ptr<engine::AsyncTransfer> transfer;
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true, std::memory_order_release);
    waiting_.clear();
    transfer.swap(transfer_);
  }
  if (transfer) transfer->Cancel();
}

void FetchLane::Next() {
  Item item{};
  {
    std::lock_guard lock(mutex_);
    if (stopped() || waiting_.empty()) {
      busy_ = false;
      return;
    }
    item = waiting_.front();
    waiting_.pop_front();
  }
  Begin(item);
}

void FetchLane::Begin(Item item) {
  const auto& entry = (*files_)[item.index];
  // Only a file of the right length can be the entry's already; hashing it
  // is work for the pool, not for the thread that asked.
  if (item.inspect && LooksIntact(LayoutOf(entry, settings_.root, settings_.folder).file, entry.size)) {
    engine::ThreadPool::Queue([self = shared_from_this(), item] { self->Inspect(item); });
    return;
  }
  StartTransfer(item);
}

void FetchLane::Inspect(Item item) {
  if (stopped()) return;
  const auto& entry = (*files_)[item.index];
  const auto layout = LayoutOf(entry, settings_.root, settings_.folder);
  if (FileKit::ComputeHash(layout.file, "x2") == entry.hash) {
    RemoveQuietly(PartPathFor(layout, entry));
    Report({item.index, Result::Present, "", 0});
    Next();
    return;
  }
  StartTransfer(item);
}

void FetchLane::StartTransfer(Item item) {
  const auto& entry = (*files_)[item.index];
  const auto layout = LayoutOf(entry, settings_.root, settings_.folder);
  auto receiving = std::make_shared<Receiving>();
  receiving->part = PartPathFor(layout, entry);
  receiving->resumeAt = std::max<int64_t>(0, LengthOf(receiving->part));
  receiving->limit = layout.bundle ? PackedLimit(entry.size) : entry.size;

  Log::Info("Download url: " + layout.address);
  engine::HttpRequest request;
  request.url = layout.address;
  request.timeoutMs = settings_.stallLimitMs;
  if (receiving->resumeAt > 0) request.range = engine::HttpByteRange{receiving->resumeAt, -1};
  int64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopped()) return;
    number = ++transfers_;
  }
  std::shared_ptr<engine::AsyncTransfer> transfer;
  try {
    transfer = engine::AsyncTransfer::Start(
        request, [receiving](const engine::HttpResponseHead& head, std::span<const uint8_t> piece) { return receiving->Receive(head, piece); },
        [self = shared_from_this(), item, receiving](const engine::HttpResponse& response) { self->Transferred(item, receiving, response); });
  } catch (const std::exception& error) {
    Report({item.index, Result::DownloadFailed, error.what(), 0});
    engine::ThreadPool::Queue([self = shared_from_this()] { self->Next(); });
    return;
  }
  bool cancel = false;
  std::shared_ptr<engine::AsyncTransfer> ended;  // let go of outside the lock: its end takes the transfer's own lock
  {
    std::lock_guard lock(mutex_);
    if (stopped()) {
      cancel = true;
    } else if (transfers_ == number) {
      ended = std::exchange(transfer_, transfer);  // unless it has ended already and the next one is stored
    }
  }
  if (cancel) transfer->Cancel();
}

void FetchLane::Transferred(Item item, const std::shared_ptr<Receiving>& receiving, const engine::HttpResponse& response) {
  receiving->Finish(response);
  const auto& entry = (*files_)[item.index];
  if (!receiving->writeError.empty()) {
    Report({item.index, Result::WriteFailed, receiving->writeError, 0});
  } else if (receiving->tooLong) {
    RemoveQuietly(receiving->part);
    Report({item.index, Result::DownloadFailed, "the answer is longer than " + std::to_string(receiving->limit) + " bytes, more than " + entry.name + " can be", 0});
  } else if (response.ok() || (response.head.status == 416 && receiving->resumeAt > 0)) {
    // 416: nothing is left past the part, which may be whole already; the check decides.
    std::shared_ptr<std::vector<uint8_t>> body;
    if (receiving->inMemory()) body = std::make_shared<std::vector<uint8_t>>(std::move(receiving->held));
    Verified verified{item, receiving->resumeAt > 0, std::move(body)};
    UnpackBudget::Instance().Run(UnpackCost(entry, IsBundle(entry.name)), [self = shared_from_this(), verified] { self->Process(verified); });
  } else {
    Report({item.index, Result::DownloadFailed, response.error, response.head.status});
  }
  Next();
}

void FetchLane::Process(const Verified& work) {
  if (stopped()) return;
  const Item item = work.item;
  const auto& entry = (*files_)[item.index];
  const auto layout = LayoutOf(entry, settings_.root, settings_.folder);
  const auto part = PartPathFor(layout, entry);
  // A plain entry's part is its content: checked and renamed as it is.
  const bool partIsContent = !layout.bundle && !work.body;
  const auto fresh = partIsContent ? part : FileKit::TemporaryPath(layout.file);
  // What the body or the part held is used up either way, unless a full
  // disk spoiled the output rather than the input.
  bool writeFailed = false;
  std::string hash;
  try {
    if (partIsContent) {
      hash = FileKit::ComputeHash(part, "x2");
    } else if (work.body) {
      std::span<const uint8_t> rest(*work.body);
      hash = WriteAndHash(FromMemory(rest), layout.bundle, fresh, entry.size, stopping_, writeFailed);
    } else {
      FileStream in(part, FileStream::Mode::Read);
      hash = WriteAndHash(FromFile(in), layout.bundle, fresh, entry.size, stopping_, writeFailed);
    }
  } catch (const Stopped&) {
    RemoveQuietly(fresh);
    return;
  } catch (const std::exception& error) {
    RemoveQuietly(fresh);
    if (!writeFailed && (work.body == nullptr || work.hadPart)) RemoveQuietly(part);
    Report({item.index, writeFailed ? Result::WriteFailed : layout.bundle ? Result::UncompressFailed : Result::DownloadFailed, error.what(), 0});
    return;
  }
  // The part goes once the cache file has replaced it (or it proved wrong),
  // so that a process killed in between still finds the content.
  const bool partUsedUp = !partIsContent && (work.body == nullptr || work.hadPart);
  if (hash != entry.hash) {
    RemoveQuietly(fresh);
    if (partUsedUp) RemoveQuietly(part);
    Report({item.index, Result::HashFailed, hash.empty() ? "unreadable" : "MD5 " + hash, 0});
    return;
  }
  // The rename happens under the lock, so that none happens after Stop().
  std::lock_guard lock(mutex_);
  if (stopped()) {
    RemoveQuietly(fresh);
    return;
  }
  // One rename in the usual case; a folder in the file's place (a damaged
  // cache) goes first, and a missing cache folder is made by Replace.
  std::error_code error;
  fs::rename(fresh, layout.file, error);
  if (error) {
    if (error == std::errc::is_a_directory) fs::remove_all(layout.file, error);
    if (!FileKit::Replace(fresh, layout.file)) {
      outcomes_.push_back({item.index, Result::WriteFailed, "could not replace " + layout.file, 0});
      return;
    }
  }
  if (partUsedUp) RemoveQuietly(part);
  outcomes_.push_back({item.index, Result::Fetched, "", 0});
}

void FetchLane::Report(FetchOutcome outcome) {
  std::lock_guard lock(mutex_);
  if (!stopped()) outcomes_.push_back(std::move(outcome));
}

}  // namespace brio::upgrade
