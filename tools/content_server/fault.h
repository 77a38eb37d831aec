#pragma once
// Faults that a test arms on the content server at run time, and the plan
// that decides, request by request, which of them strike.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brio::tools {

// One way for the server to misbehave, and the requests it strikes.
struct Fault {
  enum class Kind {
    Status,            // answer `status` with an empty body instead of the file
    ResetAfter,        // send the first `bytes` bytes of the body, then close the connection
    OverstatedLength,  // send the whole body under a Content-Length `bytes` larger, then close
    ShortBody,         // send only the first `bytes` bytes, under a Content-Length that matches them
    WrongBody,         // invert the body byte at offset `bytes` (the last byte if the body is shorter)
    Delay,             // wait `delay` before answering
    Throttle,          // send the body at `bytesPerSecond`
    StallAfter,        // send the first `bytes` bytes of the body, then send nothing more until the server stops
  };

  Kind kind = Kind::Status;
  int status = 500;
  size_t bytes = 0;
  std::chrono::milliseconds delay{0};
  size_t bytesPerSecond = 0;

  // Which requests: those whose path contains `path` ("" = every request);
  // of those, a share `fraction` in a fixed pattern (the k-th matching
  // request is struck when floor(k * fraction) grows, so exactly
  // floor(k * fraction) of the first k are struck); and at most `times`
  // strikes in all (-1 = no limit), after which the fault is spent.
  std::string path;
  double fraction = 1.0;
  int times = -1;

  static Fault Status(int status = 500);
  static Fault ResetAfter(size_t bytes);
  static Fault OverstatedLength(size_t extraBytes);
  static Fault ShortBody(size_t bytes);
  static Fault WrongBody(size_t offset = 0);
  static Fault Delay(std::chrono::milliseconds delay);
  static Fault Throttle(size_t bytesPerSecond);
  static Fault StallAfter(size_t bytes);

  Fault& On(std::string pathFragment);
  Fault& Fraction(double share);
  Fault& Times(int count);
};

// What the fault that strikes one request does to it.
struct FaultEffect {
  std::optional<int> status;
  std::optional<size_t> resetAfter;
  std::optional<size_t> stallAfter;
  std::optional<size_t> overstatedBy;
  std::optional<size_t> shortBody;
  std::optional<size_t> wrongByte;
  std::chrono::milliseconds delay{0};
  size_t bytesPerSecond = 0;
};

// The armed faults, in the order they were armed. Each request is struck by
// the first fault that selects it, so faults armed one after another on the
// same path strike its requests in turn (a reset, then a 500, then a short
// body). Thread-safe: requests are answered on many threads while a test
// arms and clears faults.
class FaultPlan {
 public:
  void Add(Fault fault);
  void Clear();
  // Decides which fault strikes this request for `path`, if any.
  FaultEffect Strike(const std::string& path);

 private:
  struct Armed {
    Fault fault;
    int64_t matched = 0;
    int struck = 0;
  };
  std::mutex mutex_;
  std::vector<Armed> armed_;
};

}  // namespace brio::tools
