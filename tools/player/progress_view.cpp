/*
 * Writes download counters to a stream. Show may be called every frame, with Finish after the last
 * one; the counters last shown, kept in the object, decide whether there is anything new to write.
 */
#include "progress_view.h"

#include <unistd.h>

#include <string>

#include <brio/core/string_kit.h>

namespace brio::player {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

ProgressView::ProgressView(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void ProgressView::Show(int32_t files, int64_t done, int64_t total) {
  if (files == files_ && done == done_) return;
  files_ = files;
  done_ = done;
  double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
  auto sizes = StringKit::ToFileSize(done) + " / " + StringKit::ToFileSize(total);
  if (terminal_) {
    // Cut down, not rounded: 50 of 200 bytes give 0.25 * 30 = 7.5, so 7 marks, and 25%.
    int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(filled, '#');
    bar.append(kBarWidth - filled, '-');
    std::fprintf(out_, "\r  [%s] %3d%%  %s  files: %d  ", bar.c_str(), static_cast<int>(fraction * 100), sizes.c_str(), files);
  } else {
    std::fprintf(out_, "downloaded files: %d, %s\n", files, sizes.c_str());
  }
  std::fflush(out_);
}

void ProgressView::Finish() {
  // files_ is still -1 if nothing was shown, and then no empty line is printed.
  if (terminal_ && files_ >= 0) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace brio::player
