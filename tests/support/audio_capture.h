#pragma once
// AudioCapture: the sound device of the test process on OpenAL Soft's
// wave-file backend, and the mix read back from the file it writes.
//
// The backend writes 16-bit stereo frames in real time from the moment the
// device opens, so a test marks where the file stands, plays, and reads
// the frames written from the mark on (waiting, in real time, until they are
// there). The file belongs to the process and is removed when it ends.
#include <cstddef>
#include <vector>

namespace brio::test {

struct StereoFrames {
  std::vector<float> left, right;  // -1..1

  size_t size() const { return left.size(); }
  // Largest magnitude in each channel.
  float PeakLeft() const;
  float PeakRight() const;
  float RmsLeft() const;
  float RmsRight() const;
  // The frames from the first to the last one louder than `threshold` in
  // either channel; 0 for silence.
  size_t LoudSpan(float threshold) const;
};

class AudioCapture {
 public:
  // Points the device at this process's wave file (before it opens) and
  // opens it; fails the calling test when it does not open on the backend.
  static void Open();
  // Frames written so far.
  static size_t Mark();
  // `frames` frames from `mark` on, waiting up to a few seconds for them.
  static StereoFrames Read(size_t mark, size_t frames);
  // The mixing rate.
  static int Rate();
};

}  // namespace brio::test
