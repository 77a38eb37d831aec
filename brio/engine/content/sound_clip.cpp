/*
 * Turns a sound file, or samples made in code, into the interleaved floats of a clip. The file
 * constructor picks the decoder by the first four bytes, and encoding_ records which way the
 * samples came. Bad input throws inside the constructor, so no half-filled clip exists.
 */
#include <brio/engine/content/sound_clip.h>

#include <string_view>

#include <brio/engine/content/vorbis_decoding.h>
#include <brio/engine/content/wave_format.h>
#include <brio/engine/error.h>

namespace brio::engine {
namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::string_view(reinterpret_cast<const char*>(bytes.data()), magic.size()) == magic;
}

// Rates above this are no sound a device plays (and would not fit the
// players' arithmetic).
constexpr uint64_t kMaxFrequency = 768000;

// Takes 64 bits so that an unsigned 32-bit WAVE rate is compared in full before it is narrowed to
// int.
void CheckFrequency(const std::string& name, uint64_t frequency) {
  if (frequency > kMaxFrequency) {
    throw Error("sound \"" + name + "\" has a sample rate of " + std::to_string(frequency) + " Hz, above " +
                std::to_string(kMaxFrequency));
  }
}

}  // namespace

SoundClip::SoundClip(std::string name, std::vector<uint8_t> file) : Asset(std::move(name), AssetKind::Sound) {
  if (StartsWith(file, "OggS")) {
    DecodedSound sound = DecodeVorbis(file);
    // The parameter `name` has been moved into the base class by now, so messages use
    // this->name().
    CheckFrequency(this->name(), static_cast<uint64_t>(sound.frequency));
    channels_ = sound.channels;
    frequency_ = sound.frequency;
    pcm_ = std::move(sound.samples);
    encoding_ = SoundEncoding::Vorbis;
  } else if (StartsWith(file, "RIFF")) {
    WaveFormat format = ReadWaveFormat(file);
    CheckFrequency(this->name(), format.frequency);
    // Tested from the header before ReadWaveSamples allocates. The cast keeps the product from
    // wrapping at 32 bits, as a billion frames of eight channels would.
    if (static_cast<uint64_t>(format.samples) * format.channels > kMaxDecodedSamples) {
      throw Error("sound \"" + this->name() + "\" is longer than a sound clip may be");
    }
    channels_ = format.channels;
    frequency_ = static_cast<int>(format.frequency);
    pcm_ = ReadWaveSamples(format, file);
    encoding_ = SoundEncoding::Wave;
  } else {
    throw Error("sound \"" + this->name() + "\" is neither a RIFF/WAVE file nor an Ogg Vorbis stream");
  }
}

SoundClip::SoundClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(std::move(name), AssetKind::Sound),
      channels_(channels),
      frequency_(frequency),
      encoding_(SoundEncoding::Samples),
      pcm_(std::move(samples)) {
  // Comes first because the frame test below divides by the channel count.
  if (channels < 1 || frequency < 1) throw Error("a sound clip needs at least one channel and a rate above 0");
  CheckFrequency(this->name(), static_cast<uint64_t>(frequency));
  // Five samples in stereo are refused; an empty vector passes as a clip of zero frames.
  if (pcm_.size() % static_cast<size_t>(channels) != 0) throw Error("sound clip samples are no whole number of frames");
}

SoundClip::~SoundClip() = default;

std::shared_ptr<Asset> SoundClip::Clone() const {
  // Copies the decoded samples without decoding again. That constructor marks the clip as Samples,
  // so the real encoding is put back afterwards; buffer_ is not carried over.
  auto copy = std::make_shared<SoundClip>(name(), channels_, frequency_, pcm_);
  copy->encoding_ = encoding_;
  return copy;
}

}  // namespace brio::engine
