/*
 * Builds a clip that keeps its wave file's bytes and their parsed format.
 */
#include "engine/content/audio_clip.h"

namespace brio::engine {

// format_ reads the member file_, not the moved-from parameter, so file_ must be declared first.
AudioClip::AudioClip(std::string name, std::vector<uint8_t> file)
    : Asset(std::move(name), AssetKind::AudioClip), file_(std::move(file)), format_(ReadWaveFormat(file_)) {}

}  // namespace brio::engine
