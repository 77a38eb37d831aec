#pragma once
// LauncherWindowTest: the window manager with the demo application's own
// launcher window templates (examples/content/Resources/UI/Window), on a
// 1080 x 1920 screen, so that the tests run the real content with every
// binding path the windows need.
#include <string>

#include <brio/engine/scene_object.h>
#include <brio/ui/view_window.h>
#include "ui/window_fixture.h"

namespace brio::test {

class LauncherWindowTest : public WindowTest {
 protected:
  LauncherWindowTest();

  // The open or created window at `path`, or null.
  template <class W>
  W* Window(const std::string& path) {
    return dynamic_cast<W*>(Windows().GetWindow(path));
  }
  // The object at `path` below the window's root.
  static engine::SceneObject& Child(ViewWindow& window, const std::string& path);
  // Taps the centre of the object's rectangle; the tap arrives with the next frame.
  static void Tap(const engine::SceneObject& object);
};

}  // namespace brio::test
