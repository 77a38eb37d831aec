#include "options.h"

#include <charconv>
#include <cmath>

#include <brio/engine/error.h>

namespace brio::player {
namespace {

template <class Number>
Number ParseNumber(const std::string& option, const std::string& text) {
  Number value{};
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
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
      options.help = true;
      continue;
    }
    if (option == "--no-update") {
      options.update = false;
      continue;
    }
    if (option == "--verify-cache") {
      options.verifyCache = true;
      continue;
    }
    if (option != "--persistent" && option != "--data" && option != "--cdn" && option != "--frames" && option != "--seconds") {
      throw Error("unknown option \"" + option + "\" (see --help)");
    }
    if (i + 1 >= arguments.size()) throw Error(option + " needs a value");
    const std::string& value = arguments[++i];
    if (option == "--persistent" || option == "--data") {
      if (value.empty()) throw Error(option + " needs a folder");
      (option == "--persistent" ? options.persistentPath : options.dataPath) = value;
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

std::string Usage() {
  return "usage: brio-player [options]\n"
         "  --persistent DIR  writable data folder (created if missing)\n"
         "  --data DIR        the package: the folder brio-build wrote, or its\n"
         "                    StreamingAssets folder (default: the demo's package)\n"
         "  --cdn URL         content server to update from (default: an embedded\n"
         "                    server on a free loopback port, serving the demo)\n"
         "  --no-update       skip the update of the content cache\n"
         "  --verify-cache    after the update, check the MD5 of every cache file\n"
         "                    and fetch the damaged ones again\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop after S seconds of real time\n"
         "  --help            show this text\n"
         "The player first updates the content cache (building the demo content\n"
         "with brio-build when needed), then runs the loop. Without --frames or\n"
         "--seconds it runs until it is asked to quit. A stop signal (Ctrl-C)\n"
         "ends it within a frame; what the update received is kept for the next\n"
         "start.\n";
}

}  // namespace brio::player
