/*
 * Looks up the Image once on creation, then writes the same two normalised sprite corners into
 * every vertex of each mesh it is given.
 */
#include <brio/ui/sprite_rect_to_uv12.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectSpriteRectToUV12 = engine::Reflect<SpriteRectToUV12>("SpriteRectToUV12").Base<engine::Behaviour>();

}  // namespace

void SpriteRectToUV12::OnCreate() { _img = sceneObject().Find<engine::Image>(); }

void SpriteRectToUV12::ModifyMesh(engine::UIMesh& mesh) {
  engine::Image* image = _img.get();
  const engine::Vector2 size = mesh.textureSize;
  if (!isLive() || image == nullptr || image->sprite.empty() || size.x <= 0.0f || size.y <= 0.0f ||
      mesh.vertices.empty()) {
    return;
  }
  const engine::Rect& r = image->sprite.rect;
  for (engine::UIVertex& vertex : mesh.vertices) {
    // A sprite from (64, 128) to (128, 256) in a 256 x 512 texture gives uv1 (0.25, 0.25) and uv2
    // (0.5, 0.5).
    vertex.uv1 = {r.min().x / size.x, r.min().y / size.y, 0.0f, vertex.uv1.w};
    vertex.uv2 = {r.max().x / size.x, r.max().y / size.y, 0.0f, vertex.uv2.w};
  }
}

}  // namespace brio
