#pragma once
// OpenWindowArg: the marker base of the arguments a window is opened with.
// Each window that takes an argument defines its own record deriving from
// it; the window manager hands it to the window untouched. Arguments are
// shared: a window may keep the one it was opened with.
#include <memory>

namespace brio {

class OpenWindowArg {
 public:
  virtual ~OpenWindowArg() = default;
};

using OpenWindowArgPtr = std::shared_ptr<OpenWindowArg>;

}  // namespace brio
