#include <brio/engine/content/sound_clip.h>

namespace brio::engine {

SoundClip::SoundClip(std::string name, std::vector<uint8_t> file)
    : Asset(std::move(name), AssetKind::Sound), file_(std::move(file)), format_(ReadWaveFormat(file_)) {}

}  // namespace brio::engine
