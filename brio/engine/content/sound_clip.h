#pragma once
// SoundClip: a sound asset, decoded to interleaved 32-bit float samples in
// -1..1 when it is loaded (on the loading thread), from a WAVE file (integer
// or float PCM) or an Ogg Vorbis stream. The engine's audio players play it
// (engine/audio/audio_player.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::engine {

namespace detail {
class ClipBuffer;
}

enum class SoundEncoding : uint8_t { Wave, Vorbis, Samples };

class SoundClip : public Asset {
 public:
  // Decodes stored bytes: a RIFF/WAVE file or an Ogg Vorbis stream, told
  // apart by their first bytes. Fails with brio::Error saying what is wrong
  // when they are neither, or are damaged.
  SoundClip(std::string name, std::vector<uint8_t> file);
  // A clip made in code from interleaved samples (brio::Error for no
  // channels, a rate of 0 or a sample count that is no whole frame count).
  SoundClip(std::string name, int channels, int frequency, std::vector<float> samples);
  ~SoundClip() override;

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int samples() const { return static_cast<int>(pcm_.size() / static_cast<size_t>(channels_)); }
  // Seconds of sound.
  float length() const { return static_cast<float>(static_cast<double>(samples()) / frequency_); }
  SoundEncoding encoding() const { return encoding_; }
  std::span<const float> pcm() const { return pcm_; }

  std::shared_ptr<Asset> Clone() const override;

  // The sound device's copy of the samples, made on the first call (main
  // thread) and shared by every player of the clip, so that a sound keeps
  // playing when its asset is unloaded under it. Null when the device
  // cannot take the clip (the reason is logged once).
  std::shared_ptr<detail::ClipBuffer> buffer() const;

 private:
  int channels_ = 1;
  int frequency_ = 1;
  SoundEncoding encoding_;
  std::vector<float> pcm_;
  mutable std::shared_ptr<detail::ClipBuffer> buffer_;
  mutable bool bufferFailed_ = false;
};

}  // namespace brio::engine
