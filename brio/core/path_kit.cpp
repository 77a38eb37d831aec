/*
 * Holds one process-side copy of the engine's writable folder; Startup assigns into the same
 * string, so references handed out earlier see the new value.
 */
#include <brio/core/path_kit.h>

#include <brio/engine/application.h>

namespace brio {
namespace {

std::string& PersistentDataPath() {
  static std::string path;
  return path;
}

}  // namespace

const std::string& PathKit::persistentDataPath() { return PersistentDataPath(); }

const std::string& PathKit::projectPath() {
  static const std::string kNone;
  return kNone;
}

void PathKit::Startup() { PersistentDataPath() = engine::Application::persistentDataPath(); }

}  // namespace brio
