#pragma once
// The demo deployment the player updates from when no content server is
// given: the demo content built twice with brio-build, as a thin package
// (the built-in resources only, version build 0) and as the content server's
// folder (every bundle, version build 1), so that the first start downloads
// the whole content and later starts find it current.
#include <filesystem>

namespace brio::player {

struct DemoDeployment {
  std::filesystem::path package;    // the packaged data folder (holds "AB")
  std::filesystem::path resources;  // the built-in resources
  std::filesystem::path server;     // the folder the content server serves
};

// Builds (or brings up to date: brio-build rewrites only what changed) the
// demo content from `source` under `work`. brio::Error for bad content.
DemoDeployment BuildDemo(const std::filesystem::path& source, const std::filesystem::path& work);

}  // namespace brio::player
