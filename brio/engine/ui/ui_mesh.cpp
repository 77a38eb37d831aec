/*
 * Turns a graphic into one coloured, textured quad and lets the other components on its object
 * alter it. BuildMesh stretches a unit square over both the graphic's rectangle and the texture
 * region from UVRectOf, so positions and texture coordinates share one corner order. Modifiers run
 * last, on the finished quad.
 */
#include <brio/engine/ui/ui_mesh.h>

#include <brio/engine/scene_object.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {
namespace {

// The part of the texture the graphic shows, in texture coordinates.
Rect UVRectOf(const Graphic& graphic, Vector2 textureSize) {
  if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) return raw->uvRect;
  const auto* image = dynamic_cast<const Image*>(&graphic);
  // Without a sprite or a known size there is nothing to divide by, and the full texture is used.
  // A sprite at x 64, 32 wide, in a texture 256 wide gives x 0.25 and width 0.125.
  if (image != nullptr && !image->sprite.empty() && textureSize.x > 0.0f && textureSize.y > 0.0f) {
    const Rect& r = image->sprite.rect;
    return {r.x / textureSize.x, r.y / textureSize.y, r.width / textureSize.x, r.height / textureSize.y};
  }
  return {0.0f, 0.0f, 1.0f, 1.0f};
}

}  // namespace

void BuildMesh(const Graphic& graphic, Vector2 textureSize, UIMesh& mesh) {
  mesh.vertices.clear();
  mesh.indices.clear();
  mesh.textureSize = textureSize;
  const RectTransform* rect = graphic.rectTransform();
  // A graphic without a rectangle transform still yields four vertices, from a default Rect.
  const Rect area = rect != nullptr ? rect->rect() : Rect{};
  const Rect uv = UVRectOf(graphic, textureSize);
  const Color color = graphic.drawColor();
  const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (Vector2 c : corners) {
    UIVertex vertex;
    vertex.position = {area.x + c.x * area.width, area.y + c.y * area.height, 0.0f};
    vertex.color = color;
    vertex.uv0 = {uv.x + c.x * uv.width, uv.y + c.y * uv.height, 0.0f, 0.0f};
    mesh.vertices.push_back(vertex);
  }
  mesh.indices.insert(mesh.indices.end(), {0, 1, 2, 2, 3, 0});
  SceneObject& object = graphic.sceneObject();
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(object.component(i));
    // Liveness belongs to Behaviour, so that cast comes first; a modifier that is not a Behaviour
    // is skipped. Each modifier sees the changes of those before it.
    if (behaviour == nullptr || !behaviour->isLive()) continue;
    if (auto* modifier = dynamic_cast<MeshModifier*>(behaviour)) modifier->ModifyMesh(mesh);
  }
}

}  // namespace brio::engine
