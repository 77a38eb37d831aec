#pragma once
// Views over the pointer input components; each raises its named events
// with [the component's object, the event's value]:
//   ViewDrag        (Drag, "Drag"): FunOnDragBegin, FunOnDrag, FunOnDragEnd
//                   (none by default), with the pointer's screen position;
//   ViewPointClick  (PointClick, "ViewPointClick"): FunOnDown, FunOnUp (none
//                   by default), with the pointer's screen position;
//   ViewJoystick    (Joystick, "Joystick"): FunOnJoystickBegin
//                   ("OnJoystickBegin"), FunOnJoystickMove ("OnJoystickMove"),
//                   FunOnJoystickEnd ("OnJoystickEnd"), with the direction;
//   ViewFooter      (Footer, "Footer"): FunOnFooterValueChange (none by
//                   default), with the new index (int32_t).
// Positions and directions are engine::Vector2. They start listening in
// their start hook; all but ViewDrag can stop and resume (DisableEvent,
// EnableEvent).
#include <cstdint>
#include <string>

#include <brio/ui/drag.h>
#include <brio/ui/footer.h>
#include <brio/ui/joystick.h>
#include <brio/ui/point_click.h>
#include <brio/ui/view_template.h>

namespace brio {

class ViewDrag : public ViewTemplate<Drag> {
 public:
  std::string FunOnDragBegin;
  std::string FunOnDrag;
  std::string FunOnDragEnd;

 protected:
  void OnStart() override;
};

class ViewPointClick : public ViewTemplate<PointClick> {
 public:
  std::string FunOnDown;
  std::string FunOnUp;

  std::string GetViewName() override { return "ViewPointClick"; }
  void EnableEvent();
  void DisableEvent();

 protected:
  void OnStart() override { EnableEvent(); }

 private:
  int64_t down_ = 0;
  int64_t up_ = 0;
};

class ViewJoystick : public ViewTemplate<Joystick> {
 public:
  std::string FunOnJoystickBegin = "OnJoystickBegin";
  std::string FunOnJoystickMove = "OnJoystickMove";
  std::string FunOnJoystickEnd = "OnJoystickEnd";

  void EnableEvent();
  void DisableEvent();

 protected:
  void OnStart() override { EnableEvent(); }

 private:
  int64_t begin_ = 0;
  int64_t move_ = 0;
  int64_t end_ = 0;
};

class ViewFooter : public ViewTemplate<Footer> {
 public:
  std::string FunOnFooterValueChange;

  void EnableEvent();
  void DisableEvent();

 protected:
  void OnStart() override { EnableEvent(); }

 private:
  int64_t change_ = 0;
};

}  // namespace brio
