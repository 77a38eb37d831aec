/*
 * Keeps one surface size for the whole process, 1080 by 1920 until the host calls set_size, and
 * serves it through static accessors.
 */
#include <brio/engine/screen.h>

#include <algorithm>

namespace brio::engine {
namespace {

struct ScreenState {
  int32_t width = 1080;
  int32_t height = 1920;
  uint64_t version = 0;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int32_t Screen::width() { return State().width; }
int32_t Screen::height() { return State().height; }
uint64_t Screen::version() { return State().version; }

void Screen::set_size(int32_t width, int32_t height) {
  ScreenState& state = State();
  state.width = std::max(width, 1);
  state.height = std::max(height, 1);
  // Rises on every call, even when the size stays the same.
  ++state.version;
}

}  // namespace brio::engine
