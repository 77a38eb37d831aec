/*
 * Puts the demo's window templates into the resource folder of the test application and finds and
 * taps objects in the windows made from them.
 */
#include "launcher/launcher_window_fixture.h"

#include <filesystem>

#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include <brio/engine/transform.h>
#include <brio/engine/ui/input.h>

namespace brio::test {
namespace fs = std::filesystem;

LauncherWindowTest::LauncherWindowTest() {
  fs::path target = fs::path(engine::Application::resourcesPath()) / "UI/Window";
  fs::create_directories(target);
  fs::copy(fs::path(BRIO_SOURCE_DIR) / "examples/content/Resources/UI/Window", target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Comes after the copy, so that no answer cached before it hides the new templates.
  engine::Resources::ClearCache();
}

engine::SceneObject& LauncherWindowTest::Child(ViewWindow& window, const std::string& path) {
  engine::Transform* child = window.transform().Find(path);
  // A wrong path ends the test with its name in the message instead of a null pointer being
  // followed.
  if (child == nullptr) throw std::runtime_error("no child " + path + " below " + window.name());
  return child->sceneObject();
}

void LauncherWindowTest::Tap(const engine::SceneObject& object) { engine::Input::Tap(0, ScreenPointOf(object)); }

}  // namespace brio::test
