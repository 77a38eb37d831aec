/*
 * Stores the encoded bytes first, since header_ is read from the already filled encoded_.
 */
#include <brio/engine/content/texture.h>

namespace brio::engine {

Texture::Texture(std::string name, std::vector<uint8_t> encoded)
    : Asset(std::move(name), AssetKind::Texture), encoded_(std::move(encoded)), header_(ReadImageHeader(encoded_)) {}

}  // namespace brio::engine
