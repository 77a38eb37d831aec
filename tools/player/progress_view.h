#pragma once
// How the player shows a running download: a bar redrawn in place on a
// terminal, or one plain line per finished file when the output is a file
// or a pipe.
#include <cstdint>
#include <cstdio>

namespace brio::player {

class ProgressView {
 public:
  explicit ProgressView(std::FILE* out);
  // Shows the counters if they changed since the last call.
  void Show(int32_t files, int64_t done, int64_t total);
  // Ends the bar's line.
  void Finish();

 private:
  std::FILE* out_;
  bool terminal_;
  int32_t files_ = -1;
  int64_t done_ = -1;
};

}  // namespace brio::player
