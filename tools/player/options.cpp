/*
 * Turns the words after the program name into an Options value in one pass from left to right.
 * ParseOptions starts from the caller's defaults, overwrites the fields the arguments name and
 * hands numeric values to ParseNumber. Both report bad input by throwing Error, which main prints
 * before it returns the usage exit code. --screenshot has to be taken out of the list beforehand,
 * because here it would be an unknown option.
 */
#include "options.h"

#include <charconv>
#include <cmath>

#include <brio/engine/error.h>

namespace brio::player {
namespace {

// The whole text has to be one number of at least 0: for an int64_t "12" gives 12, while "",
// "12x", "1.5" and a value too large for the type are refused. The -1 that means no limit
// therefore can't be typed; it comes from the defaults.
template <class Number>
Number ParseNumber(const std::string& option, const std::string& text) {
  Number value{};
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars succeeds on a valid beginning and leaves the rest, hence the check of end. For a
  // double it also reads "nan" and "inf": !(value >= 0) catches the first, since comparing NaN
  // gives false, and isfinite the second.
  if (failure != std::errc() || end != text.data() + text.size() || !(value >= 0) || !std::isfinite(double(value))) {
    throw Error(option + " needs a number of at least 0, not \"" + text + "\"");
  }
  return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments, Options options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after --help, so a bad argument later in the line still throws.
      options.help = true;
      continue;
    }
    if (option == "--no-update") {
      options.update = false;
      continue;
    }
    if (option == "--update-only") {
      options.updateOnly = true;
      continue;
    }
    if (option == "--verify-cache") {
      // The check is a step of the update job, so this option selects that job by itself.
      options.updateOnly = true;
      options.verifyCache = true;
      continue;
    }
    if (option != "--persistent" && option != "--data" && option != "--resources" && option != "--cdn" &&
        option != "--frames" && option != "--seconds") {
      throw Error("unknown option \"" + option + "\" (see --help)");
    }
    if (i + 1 >= arguments.size()) throw Error(option + " needs a value");
    // The next word is the value whatever it looks like: "--cdn --help" makes "--help" the
    // address. Moving i here keeps the loop from reading it as an option.
    const std::string& value = arguments[++i];
    if (option == "--persistent" || option == "--data" || option == "--resources") {
      if (value.empty()) throw Error(option + " needs a folder");
      (option == "--persistent" ? options.persistentPath
       : option == "--data"     ? options.dataPath
                                : options.resourcesPath) = value;
    } else if (option == "--cdn") {
      if (value.empty()) throw Error(option + " needs an address");
      options.cdn = value;
    } else if (option == "--frames") {
      options.frames = ParseNumber<int64_t>(option, value);
    } else {
      options.seconds = ParseNumber<double>(option, value);
    }
  }
  return options;
}

// main prints ScreenshotUsage() straight after this text, so it has to end with a line break. The
// exit codes listed here repeat exit_codes.h; change both together.
std::string Usage() {
  return "usage: brio-player [options]\n"
         "  --persistent DIR  writable data folder (created if missing)\n"
         "  --data DIR        the package: the folder brio-build wrote, or its\n"
         "                    StreamingAssets folder (default: the demo's package)\n"
         "  --resources DIR   built-in resources folder (default: the package's,\n"
         "                    else the demo's)\n"
         "  --cdn URL         content server to update from (default: an embedded\n"
         "                    server on a free loopback port, serving the demo)\n"
         "  --update-only     only bring the content cache up to date, then end\n"
         "  --verify-cache    only update the cache, then check the MD5 of every\n"
         "                    cache file and fetch the damaged ones again\n"
         "  --no-update       no boot: only run the frame loop\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop after S seconds of real time\n"
         "  --help            show this text\n"
         "The player starts the application as a device does, headless: the\n"
         "start-up scene's Bootstrap checks the server, downloads what changed,\n"
         "loads the manifest and the signed game code and clones its entry, while\n"
         "the terminal mirrors the loading window and the boot's steps. The demo\n"
         "content (built with brio-build and the demo game module when needed)\n"
         "ends by itself a few seconds after its entry runs; a summary gives the\n"
         "time of each step. A stop signal (Ctrl-C) ends it within a frame; what\n"
         "an update received is kept for the next start.\n"
         "Exit codes: 0 the application quit with 0 (the game code ended, or the\n"
         "server needs a new package: see the summary), or a limit came after the\n"
         "game code took over; 1 setup failed (or, with --update-only, the update\n"
         "failed); 2 bad command line; 3 the boot stopped (game code missing or\n"
         "refused); 4 a limit came before the game code took over; 128 + N\n"
         "stopped by signal N; any other code is the application's own.\n";
}

}  // namespace brio::player
