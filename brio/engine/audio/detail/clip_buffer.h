#pragma once
// ClipBuffer: a sound clip's samples on the open device. Shared by the clip
// and every player that has it on a source, so a sound goes on while its
// asset is unloaded; deleted once the last of them lets go. Main thread only.
#include <AL/al.h>

namespace brio::engine::detail {

class ClipBuffer {
 public:
  explicit ClipBuffer(ALuint id) : id_(id) {}
  ~ClipBuffer();
  ClipBuffer(const ClipBuffer&) = delete;
  ClipBuffer& operator=(const ClipBuffer&) = delete;

  ALuint id() const { return id_; }

 private:
  ALuint id_;
};

}  // namespace brio::engine::detail
