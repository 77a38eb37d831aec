#pragma once
// The demo's own window (Assets/Content/UI/WinMain.tmpl): a title, a Play
// button and the level table read from the content. Play opens a message
// box about the first level.
#include <string>
#include <vector>

#include <brio/engine/asset_ref.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/scene_object.h>
#include <brio/ui/view_window.h>

namespace demo {

struct Level {
  int64_t id = 0;
  std::string name;
  int64_t goal = 0;
};

class WinDemoMain : public brio::ViewWindow {
 public:
  brio::engine::AssetRef levels;      // the JSON level table
  brio::engine::AssetRef clickSound;  // the button's sound

  // Where a tap lands on the Play button, in screen pixels.
  brio::engine::Vector2 PlayPoint();

  void PostOpen(brio::OpenWindowArgPtr arg) override;
  void OnClickPlay(brio::engine::SceneObject* button);
  void OnPlayButtonSound(brio::engine::SceneObject* button);

  const std::vector<Level>& table() const { return table_; }

 private:
  std::vector<Level> table_;
};

// The centre of an object's rectangle on the screen-space canvas.
brio::engine::Vector2 ScreenCentre(brio::engine::SceneObject& object);

}  // namespace demo
