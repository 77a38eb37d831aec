/*
 * Stores what the host sets, plus the quit request, in one process-wide AppState behind static
 * accessors. The core override is atomic and the quit code sits behind a mutex; the paths and the
 * headless flag have neither, so set them before other threads read them.
 */
#include <brio/engine/application.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace brio::engine {
namespace {

struct AppState {
  std::string persistent;
  std::string streaming;
  std::string resources;
  std::atomic<int> cores{0};
  bool headless = false;
  std::mutex quitMutex;
  std::optional<int> quit;
};

AppState& State() {
  // Built on the first call, so static initializers elsewhere can already use it.
  static AppState state;
  return state;
}

}  // namespace

const std::string& Application::persistentDataPath() { return State().persistent; }
void Application::set_persistentDataPath(std::string path) { State().persistent = std::move(path); }
const std::string& Application::streamingAssetsPath() { return State().streaming; }
void Application::set_streamingAssetsPath(std::string path) { State().streaming = std::move(path); }
const std::string& Application::resourcesPath() { return State().resources; }
void Application::set_resourcesPath(std::string path) { State().resources = std::move(path); }

bool Application::isHeadless() { return State().headless; }
void Application::set_headless(bool headless) { State().headless = headless; }

int Application::processorCount() {
  int forced = State().cores.load();
  if (forced > 0) return forced;
  // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
// Negative counts are stored as 0, which also clears the override.
void Application::set_processorCountOverride(int count) { State().cores.store(std::max(0, count)); }

void Application::Quit(int code) {
  std::lock_guard lock(State().quitMutex);
  // Quit(2) followed by Quit(0) leaves 2, until ResetQuit().
  if (!State().quit) State().quit = code;
}
std::optional<int> Application::quitRequested() {
  std::lock_guard lock(State().quitMutex);
  return State().quit;
}
void Application::ResetQuit() {
  std::lock_guard lock(State().quitMutex);
  State().quit.reset();
}

}  // namespace brio::engine
