/*
 * Decodes an Ogg Vorbis stream from memory into interleaved floats through libvorbisfile. The
 * library pulls its input through Read, Seek and Tell, which share the position in one
 * MemorySource. DecodeVorbis opens the stream, fixes the channel count and rate, then appends
 * decoded blocks until the end. The source is declared before the OpenFile, so it is still there
 * when the stream is closed on the way out.
 */
#include <brio/engine/content/vorbis_decoding.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <vorbis/vorbisfile.h>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

struct MemorySource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// Follows fread: copies whole items and returns their number, 0 at the end. With 10 bytes left,
// size 4 and count 5, it copies two items and moves on by 8.
size_t Read(void* out, size_t size, size_t count, void* source) {
  auto* memory = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (memory->bytes.size() - memory->at) / size);
  if (items > 0) std::memcpy(out, memory->bytes.data() + memory->at, items * size);
  memory->at += items * size;
  return items;
}

// Follows fseek: 0 for success, -1 for failure, with the position left alone on failure. A
// `whence` other than SEEK_SET and SEEK_CUR counts from the end.
int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* memory = static_cast<MemorySource*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory->at)
                                                                  : static_cast<ogg_int64_t>(memory->bytes.size());
  ogg_int64_t target = base + offset;
  // Keeps `at` within the bytes, on which the unsigned subtraction in Read depends. The end itself
  // is a valid position.
  if (target < 0 || target > static_cast<ogg_int64_t>(memory->bytes.size())) return -1;
  memory->at = static_cast<size_t>(target);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

std::string OpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "the Ogg stream holds no Vorbis audio";
    case OV_EVERSION: return "the Vorbis version is not supported";
    case OV_EBADHEADER: return "the Vorbis headers are damaged";
    case OV_EREAD: return "the Ogg stream could not be read";
    default: return "the Ogg Vorbis stream could not be opened (" + std::to_string(code) + ")";
  }
}

// Closes the stream however the decoding ends.
struct OpenFile {
  OggVorbis_File file{};
  ~OpenFile() { ov_clear(&file); }
};

}  // namespace

DecodedSound DecodeVorbis(std::span<const uint8_t> bytes) {
  MemorySource source{bytes};
  OpenFile open;
  // The null entry is the close callback; the memory belongs to the caller, so there is nothing to
  // close.
  const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  if (int code = ov_open_callbacks(&source, &open.file, nullptr, 0, callbacks); code != 0) {
    // ov_open_callbacks leaves nothing to clear when it fails.
    open.file = OggVorbis_File{};
    throw Error(OpenError(code));
  }
  const vorbis_info* info = ov_info(&open.file, -1);
  // The upper bound on the rate also makes the cast to int below lossless.
  if (info == nullptr || info->channels < 1 || info->rate < 1 || info->rate > 768000) {
    throw Error("the Vorbis stream has no channels, or no rate a device plays");
  }
  DecodedSound sound{info->channels, static_cast<int>(info->rate), {}};
  ogg_int64_t total = ov_pcm_total(&open.file, -1);
  // The total only serves to reserve memory. If it is negative (an error code) or too large,
  // decoding goes on and the loop enforces the limit on what really arrives.
  if (total > 0 && static_cast<uint64_t>(total) * static_cast<uint64_t>(sound.channels) <= kMaxDecodedSamples) {
    sound.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(sound.channels));
  }
  for (;;) {
    float** channels = nullptr;
    int section = 0;
    // Gives at most 4096 frames, as one array per channel. The arrays belong to the library and
    // are reused, so they are copied out before the next call.
    long frames = ov_read_float(&open.file, &channels, 4096, &section);
    if (frames == 0) break;
    if (frames == OV_HOLE) continue;  // a gap in the data: skip it, as players do
    if (frames < 0) throw Error("the Ogg Vorbis stream is damaged (" + std::to_string(frames) + ")");
    // Chained streams follow one another in one file, and `section` says which one these frames
    // came from. One clip has a single channel count and rate, so a change cannot be represented.
    const vorbis_info* now = ov_info(&open.file, section);
    if (now == nullptr || now->channels != sound.channels || now->rate != sound.frequency) {
      throw Error("the chained Ogg Vorbis streams differ in channels or rate");
    }
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(sound.channels);
    // Tested before appending, so the vector never grows past the limit; a full stereo block adds
    // 8192 samples.
    if (sound.samples.size() + count > kMaxDecodedSamples) {
      throw Error("the Ogg Vorbis stream is longer than a sound clip may be");
    }
    for (long frame = 0; frame < frames; ++frame) {
      for (int channel = 0; channel < sound.channels; ++channel) {
        // Channels run in the inner loop, so stereo comes out left, right, left, right. Decoded
        // Vorbis can overshoot the range, hence the clamp.
        sound.samples.push_back(std::clamp(channels[channel][frame], -1.0f, 1.0f));
      }
    }
  }
  if (sound.samples.empty()) throw Error("the Ogg Vorbis stream holds no samples");
  return sound;
}

}  // namespace brio::engine
