#pragma once
// SpriteRectToUV12: tells the shader of an image where its sprite lies in
// its atlas. Every vertex of the image's mesh gets the sprite rectangle's
// lower-left corner over the texture's size in its second texture
// coordinate set (uv1) and the upper-right corner in its third (uv2), as
// (x, y, 0) with the set's fourth value kept. Nothing changes while the
// component is not live, without an image, sprite or known texture size,
// or for a mesh without vertices.
#include <brio/engine/component.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/ui_mesh.h>
#include <brio/engine/weak.h>

namespace brio {

class SpriteRectToUV12 : public engine::Behaviour, public engine::MeshModifier {
 public:
  void ModifyMesh(engine::UIMesh& mesh) override;

 protected:
  void OnCreate() override;

 private:
  engine::Weak<engine::Image> _img;
};

}  // namespace brio
