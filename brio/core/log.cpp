#include <brio/core/log.h>

namespace brio {
namespace {

// Kept between messages; one that grew past this for a long message is let go.
constexpr size_t kKeptLineSize = 64 * 1024;

struct ThreadLine {
  std::string text;
  bool inUse = false;
};

ThreadLine& ThisThreadLine() {
  thread_local ThreadLine line;
  return line;
}

}  // namespace

Log::Line::Line() : borrowed_(nullptr) {
  ThreadLine& line = ThisThreadLine();
  if (line.inUse) return;
  line.inUse = true;
  line.text.clear();
  borrowed_ = &line.text;
}

Log::Line::~Line() {
  if (borrowed_ == nullptr) return;
  ThreadLine& line = ThisThreadLine();
  if (line.text.capacity() > kKeptLineSize) std::string().swap(line.text);
  line.inUse = false;
}

}  // namespace brio
