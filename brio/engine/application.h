#pragma once
// What the host tells the engine about the application: its data folders,
// the machine, and the request to quit.
#include <optional>
#include <string>

namespace brio::engine {

class Application {
 public:
  // The per-application writable data folder (set by the host: the player's
  // command line, a test's fixture).
  static const std::string& persistentDataPath();
  static void set_persistentDataPath(std::string path);
  // The read-only data folder shipped inside the package (streaming assets).
  static const std::string& streamingAssetsPath();
  static void set_streamingAssetsPath(std::string path);
  // The built-in resources folder (templates and assets loaded by path).
  static const std::string& resourcesPath();
  static void set_resourcesPath(std::string path);

  // Whether the host shows nothing to a person (no window, no screen): the
  // player run in a terminal or a script. Game code may then play a scripted
  // demo and end by itself. Set by the host; false by default.
  static bool isHeadless();
  static void set_headless(bool headless);

  // Processor cores of the machine, at least 1; a host or a test may
  // override the reading (0 clears the override).
  static int processorCount();
  static void set_processorCountOverride(int count);

  // Asks the frame loop to end the application with `code` after the
  // current frame. The first request wins.
  static void Quit(int code);
  static std::optional<int> quitRequested();
  // Clears a quit request (tests only).
  static void ResetQuit();
};

}  // namespace brio::engine
