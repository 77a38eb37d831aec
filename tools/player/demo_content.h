#pragma once
// The demo deployment the player updates from when no content server is
// given: the demo content built twice with brio-build, as a thin package
// (no bundle, version build 0) and as the content server's folder (every
// bundle, with the game code modules signed, version build 1), so that the
// first start downloads the whole content and later starts find it current.
// The package's built-in resources are the full build's: they carry the
// public key and the game module's name.
#include <filesystem>
#include <vector>

namespace brio::player {

struct DemoDeployment {
  std::filesystem::path package;    // the packaged data folder (holds "AB")
  std::filesystem::path resources;  // the built-in resources
  std::filesystem::path server;     // the folder the content server serves
};

// Builds (or brings up to date: brio-build rewrites only what changed) the
// demo content from `source` under `work`. brio::Error for bad content.
DemoDeployment BuildDemo(const std::filesystem::path& source, const std::filesystem::path& work,
                         const std::vector<std::filesystem::path>& modules = {},
                         const std::filesystem::path& signingKey = {});

}  // namespace brio::player
