#pragma once
// The command line of brio-build.
#include <optional>
#include <string>
#include <vector>

#include "tools/build/content_build.h"

namespace brio::build {

extern const char* const kUsage;

struct CommandLine {
  BuildOptions options;
  bool help = false;
};

// Fails with brio::Error saying which argument is wrong.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace brio::build
