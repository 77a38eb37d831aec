#pragma once
// PathKit: the application's writable data folder, as the engine reported it
// at start-up.
#include <string>

namespace brio {

class PathKit {
 public:
  // "" until Startup has run.
  static const std::string& persistentDataPath();
  // Always "": nothing in the system sets it.
  static const std::string& projectPath();

  // Reads engine::Application::persistentDataPath and keeps it. The boot
  // sequence calls it once, before the first scene loads and before any
  // reader exists; a host or test sets the engine's folder before calling it.
  static void Startup();
};

}  // namespace brio
