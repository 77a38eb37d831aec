#pragma once
// ViewHostTest: a screen (1000 x 1000, an overlay canvas with hit testing)
// spawned from template text, under a HostView that handles the view
// events of the lists and the pointer input views and notes each in
// Heard() as "<event> <details>". Item data are texts (std::string); the
// update handlers also write the item's data into the label "Label" of
// its object, so that a test can see what each object shows.
#include <string>
#include <vector>

#include <brio/engine/math/vector2.h>
#include <brio/engine/scene_object.h>
#include <brio/ui/view_base.h>
#include <brio/ui/view_list.h>
#include <brio/ui/view_loop_list.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {

std::vector<std::string>& Heard();
// An item's data text ("?" for none).
std::string DataOf(const ListItem* item);

class HostView : public ViewBase {
 public:
  void OnCreateItem(ViewList* list, ViewListItem* item, int32_t index);
  void OnInsertItem(ViewList* list, ViewListItem* item);
  void OnUpdateItem(ViewList* list, ViewListItem* item);
  void OnSelectItem(ViewList* list, ViewListItem* item);
  void OnClickItem(ViewList* list, ViewListItem* item, engine::SceneObject* clicked);

  void OnCreateLoopItem(ViewLoopList* list, ViewLoopListItem* item, int32_t index);
  void OnUpdateLoopItem(ViewLoopList* list, ViewLoopListItem* item);
  void OnSelectLoopItem(ViewLoopList* list, ViewLoopListItem* item);
  void OnClickLoopItem(ViewLoopList* list, ViewLoopListItem* item, engine::SceneObject* clicked);

  void OnPointer(const std::string& what, engine::SceneObject* element, engine::Vector2 value);
  void OnDragBegin(engine::SceneObject* element, engine::Vector2 at) { OnPointer("begin", element, at); }
  void OnDragMove(engine::SceneObject* element, engine::Vector2 at) { OnPointer("drag", element, at); }
  void OnDragEnd(engine::SceneObject* element, engine::Vector2 at) { OnPointer("end", element, at); }
  void OnJoystickBegin(engine::SceneObject* element, engine::Vector2 way) { OnPointer("begin", element, way); }
  void OnJoystickMove(engine::SceneObject* element, engine::Vector2 way) { OnPointer("move", element, way); }
  void OnJoystickEnd(engine::SceneObject* element, engine::Vector2 way) { OnPointer("end", element, way); }
  void OnDown(engine::SceneObject* element, engine::Vector2 at) { OnPointer("down", element, at); }
  void OnUp(engine::SceneObject* element, engine::Vector2 at) { OnPointer("up", element, at); }
  void OnFooterChange(engine::SceneObject* element, int32_t value);
};

class ViewHostTest : public EngineFixture {
 protected:
  ViewHostTest();
  // Spawns the screen with `children` under the host and starts it (one frame).
  engine::SceneObject* Screen(const std::string& children);
  engine::SceneObject* At(const std::string& path) const;
  template <class T>
  T* Get(const std::string& path) const {
    return At(path)->Find<T>();
  }
  // The centre of the object's rectangle on the screen.
  engine::Vector2 CentreOf(const std::string& path) const;

  engine::SceneObject* root = nullptr;
};

}  // namespace brio::test
