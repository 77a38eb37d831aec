#pragma once
// SoundClip: a WAVE file as it was stored, with its format.
#include <cstdint>
#include <span>
#include <vector>

#include <brio/engine/content/asset.h>
#include <brio/engine/content/wave_format.h>

namespace brio::engine {

class SoundClip : public Asset {
 public:
  // Reads the format from the file's bytes; fails with brio::Error when they
  // are no valid WAVE file.
  SoundClip(std::string name, std::vector<uint8_t> file);

  int channels() const { return format_.channels; }
  int frequency() const { return static_cast<int>(format_.frequency); }
  int bitsPerSample() const { return format_.bitsPerSample; }
  int samples() const { return static_cast<int>(format_.samples); }
  // Seconds of sound.
  float length() const { return format_.length(); }
  // The interleaved sample bytes of the data chunk.
  std::span<const uint8_t> sampleData() const { return std::span(file_).subspan(format_.dataOffset, format_.dataSize); }

  std::shared_ptr<Asset> Clone() const override { return std::make_shared<SoundClip>(name(), file_); }

 private:
  std::vector<uint8_t> file_;
  WaveFormat format_;
};

}  // namespace brio::engine
