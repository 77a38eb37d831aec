#pragma once
// The player's command line.
#include <cstdint>
#include <string>
#include <vector>

namespace brio::player {

struct Options {
  std::string persistentPath;  // writable data folder
  std::string dataPath;        // packaged data folder ("": the demo's package)
  std::string resourcesPath;   // built-in resources folder ("": the demo's)
  std::string cdn;             // content server address ("": the embedded demo server)
  bool update = true;          // boot (update, manifest, game code) before the loop
  bool updateOnly = false;     // only bring the content cache up to date, then end
  bool verifyCache = false;    // with updateOnly: check every cache file's MD5 after the update, and repair
  int64_t frames = -1;         // stop after this many frames (-1: no limit)
  double seconds = -1.0;       // stop after this many real seconds (-1: no limit)
  bool help = false;
};

// Parses the arguments after the program name over the defaults given.
// brio::Error with a message naming the offending argument on bad input.
Options ParseOptions(const std::vector<std::string>& arguments, Options defaults);

std::string Usage();

}  // namespace brio::player
