#pragma once
// Image: a graphic that draws a sprite, a rectangle cut out of a texture
// (an atlas holds many), tinted by the colour. RawImage: a graphic that draws
// a whole texture, or the part of it given in texture coordinates.
//
// Textures are named by asset path; loading them is the asset system's and
// the renderer's job. In templates:
//   component Image { sprite: { texture: asset "Assets/UI/Atlas.png", rect: [64, 128, 64, 128] } }
//   component RawImage { texture: asset "Assets/UI/Back.png", uvRect: [0, 0, 1, 1] }
#include <brio/engine/asset_ref.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

struct Sprite {
  AssetRef texture;
  // The sprite's rectangle in its texture, in pixels from the lower-left corner.
  Rect rect;
  bool empty() const { return texture.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

class Image : public Graphic {
 public:
  Sprite sprite;
};

class RawImage : public Graphic {
 public:
  AssetRef texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace brio::engine
