/*
 * Records the engine's sound into a wave file and measures the samples read back from it. Open
 * points the device at a path of this process, Mark turns the file's present length into a frame
 * index, and Read polls the file until the wanted frames after that index are there, then splits
 * them into left and right. The device's thread keeps writing meanwhile, so a test calls Open,
 * takes a Mark, plays, and then calls Read.
 */
#include "support/audio_capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include <brio/engine/audio/audio_device.h>

namespace brio::test {
namespace {

namespace fs = std::filesystem;

// Removes the process's wave file when the process ends.
struct WaveFile {
  // The process id keeps test processes that run side by side from sharing one file.
  fs::path path = fs::temp_directory_path() / ("brio-audio-" + std::to_string(::getpid()) + ".wav");
  ~WaveFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

// Built on the first call and destroyed at normal process exit, which is when the file is removed.
WaveFile& File() {
  static WaveFile file;
  return file;
}

constexpr size_t kFrameBytes = 4;  // 16-bit stereo

// Where the samples begin: after the "data" chunk's header. The backend
// fills in the chunk sizes only when the device closes, so the data runs to
// the end of the file for as long as the process plays.
size_t DataOffset(const std::string& head) {
  size_t at = head.find("data");
  // Skips the four letters and the four-byte size: a tag at byte 36 gives 44. 0 means that the
  // header is not there yet.
  return at == std::string::npos ? 0 : at + 8;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

float Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float sample : samples) sum += static_cast<double>(sample) * sample;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace

float StereoFrames::PeakLeft() const { return Peak(left); }
float StereoFrames::PeakRight() const { return Peak(right); }
float StereoFrames::RmsLeft() const { return Rms(left); }
float StereoFrames::RmsRight() const { return Rms(right); }

size_t StereoFrames::LoudSpan(float threshold) const {
  size_t first = size(), last = 0;
  for (size_t i = 0; i < size(); ++i) {
    if (std::fabs(left[i]) > threshold || std::fabs(right[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  // Both ends count, and so do quiet frames between them: loud frames 3 and 7 give 5.
  return first > last ? 0 : last - first + 1;
}

void AudioCapture::Open() {
  // A device that is already open keeps its output; the backend check below fails the test if that
  // is another one.
  if (!engine::AudioDevice::isOpen()) {
    engine::AudioOutput output;
    output.kind = engine::AudioOutput::Kind::WaveFile;
    output.waveFile = File().path.string();
    engine::AudioDevice::Configure(output);
  }
  ASSERT_TRUE(engine::AudioDevice::Open()) << "the wave-file backend did not open";
  ASSERT_EQ(engine::AudioDevice::backend(), "wave");
}

size_t AudioCapture::Mark() {
  std::string bytes = ReadAll(File().path);
  size_t offset = DataOffset(bytes.substr(0, 256));
  // The division drops a frame that is only partly written: 10 data bytes count as 2 frames.
  return offset == 0 || bytes.size() < offset ? 0 : (bytes.size() - offset) / kFrameBytes;
}

StereoFrames AudioCapture::Read(size_t mark, size_t frames) {
  StereoFrames out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string bytes;
  size_t offset = 0;
  // The mixing runs in real time on the device's thread: wait for it.
  for (;;) {
    bytes = ReadAll(File().path);
    offset = DataOffset(bytes.substr(0, 256));
    // Mark 100 and 50 frames need 600 data bytes behind the header.
    if (offset != 0 && bytes.size() >= offset + (mark + frames) * kFrameBytes) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the wave file did not reach frame " << mark + frames;
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (size_t frame = 0; frame < frames; ++frame) {
    int16_t pair[2];
    std::memcpy(pair, bytes.data() + offset + (mark + frame) * kFrameBytes, sizeof pair);
    // Maps -32768 to exactly -1, and 32767 to just under 1.
    out.left.push_back(static_cast<float>(pair[0]) / 32768.0f);
    out.right.push_back(static_cast<float>(pair[1]) / 32768.0f);
  }
  return out;
}

int AudioCapture::Rate() { return engine::AudioDevice::frequency(); }

}  // namespace brio::test
