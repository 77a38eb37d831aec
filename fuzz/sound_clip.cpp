// Sound files from outside: WAVE chunks and samples, Ogg Vorbis streams.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <brio/engine/content/sound_clip.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brio::engine::SoundClip clip("fuzz", std::vector<uint8_t>(data, data + size));
    if (clip.channels() < 1 || clip.frequency() < 1) __builtin_trap();
    for (float sample : clip.pcm()) {
      if (!(std::fabs(sample) <= 1.0f)) __builtin_trap();
    }
  } catch (const brio::Error&) {
  }
  return 0;
}
