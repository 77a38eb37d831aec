// brio-build: the content build's command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/build/command_line.h"
#include "tools/build/content_build.h"
#include "tools/build/framework_resources.h"

// Returns 0 for a finished build or help, and 1 with the message on stderr for any std::exception.
// The framework folder is looked up only after the help branch, so help works even where that
// folder cannot be found.
int main(int argc, char** argv) {
  using namespace brio::build;
  try {
    CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    line.options.frameworkResources = FrameworkResources();
    line.options.listModuleTypes = true;
    BuildReport report = BuildContent(line.options);
    std::fputs(report.ToString().c_str(), stdout);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brio-build: %s\n", error.what());
    return 1;
  }
}
