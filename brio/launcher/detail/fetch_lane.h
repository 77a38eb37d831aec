#pragma once
// FetchLane: the work of one download batch, off the main thread.
//
// Entries queued on a lane are fetched one transfer at a time, in the order
// queued. Each body streams into the entry's part file as it arrives, each
// piece handed to the system at once (see PartPathFor; a small body that
// arrives whole in one piece stays in memory unless its transfer breaks
// off); a part left by an earlier attempt is resumed with a range, and an
// answer that is not partial content starts it again. As soon as a
// transfer ends the next one starts, while the finished entry is unpacked
// (bundles; the output may not pass the size its entry declares), checked by
// MD5 on the engine's thread pool (within the UnpackBudget) and, once
// verified, renamed over its cache file. An entry queued for the first time whose cache file already has its
// length and MD5 is reported present without a transfer.
//
// The main thread polls the outcomes once a frame, records entries and
// decides about retries; it never waits for the lane. Before it queues an
// entry it must have taken the entry out of the cache's index on disk,
// because the lane may replace the entry's file at any moment.
//
// Stop() ends the lane's work: once it has returned, no transfer writes and
// no file is renamed any more. Parts stay for a later attempt to resume.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <brio/launcher/file_index.h>

namespace brio::engine {
class AsyncTransfer;
struct HttpResponse;
}  // namespace brio::engine

namespace brio::upgrade {

struct FetchOutcome {
  enum class Result {
    Fetched,           // downloaded, verified and in the cache
    Present,           // the cache file had the entry's content already
    DownloadFailed,    // no complete answer (error: the transfer's reason)
    WriteFailed,       // the part or the cache file could not be written
    UncompressFailed,  // the packed body did not unpack to at most its size
    HashFailed,        // the content's MD5 is not the entry's
  };
  int64_t index = 0;
  Result result = Result::Fetched;
  std::string error;
  int64_t status = 0;  // the HTTP status of a failed download's answer, if any

  bool succeeded() const { return result == Result::Fetched || result == Result::Present; }
};

struct FetchSettings {
  std::string root;        // the server's "AB" address
  std::string folder;      // the cache's "AB" folder
  int64_t stallLimitMs = 0;  // a transfer without progress this long fails
};

class FetchLane : public std::enable_shared_from_this<FetchLane> {
 public:
  static std::shared_ptr<FetchLane> Make(std::shared_ptr<const std::vector<FileEntry>> files, FetchSettings settings);
  ~FetchLane();
  FetchLane(const FetchLane&) = delete;
  FetchLane& operator=(const FetchLane&) = delete;

  // Main thread. Queues files[index]; a retry goes before the entries still
  // waiting, and does not look for the file in the cache first.
  void Queue(int64_t index, bool retry);
  // Main thread. The outcomes that arrived since the last call.
  std::vector<FetchOutcome> TakeOutcomes();
  // Main thread. See above; harmless when called again.
  void Stop();

 private:
  struct Item {
    int64_t index;
    bool inspect;
  };
  struct Receiving;
  // A transfer that ended well, for the check: its body when it was held in
  // memory (else it is in the part), and whether a part was there before.
  struct Verified {
    Item item;
    bool hadPart = false;
    std::shared_ptr<std::vector<uint8_t>> body;
  };

  FetchLane(std::shared_ptr<const std::vector<FileEntry>> files, FetchSettings settings);
  // Starts the next waiting item, or marks the lane idle.
  void Next();
  void Begin(Item item);
  void Inspect(Item item);
  void StartTransfer(Item item);
  void Transferred(Item item, const std::shared_ptr<Receiving>& receiving, const engine::HttpResponse& response);
  void Process(const Verified& work);
  void Report(FetchOutcome outcome);
  bool stopped() const { return stopping_.load(std::memory_order_acquire); }

  const std::shared_ptr<const std::vector<FileEntry>> files_;
  const FetchSettings settings_;

  std::mutex mutex_;
  bool busy_ = false;  // a transfer, or the look into the cache before it, is under way
  std::deque<Item> waiting_;
  std::vector<FetchOutcome> outcomes_;
  std::shared_ptr<engine::AsyncTransfer> transfer_;
  int64_t transfers_ = 0;  // numbers the transfers, so that a late store of an ended one is ignored
  std::atomic<bool> stopping_{false};
};

}  // namespace brio::upgrade
