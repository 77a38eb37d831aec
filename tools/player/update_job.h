#pragma once
// The player's update job: the hot update of the content cache, run before
// the player hands the loop over. Without a content server address it
// builds the demo deployment and serves it from an embedded server on a
// free loopback port. It runs the update check and, when content changed,
// the download, showing the progress, and ends with a summary line.
#include <filesystem>
#include <string>

namespace brio::player {

struct UpdateJobOptions {
  // The content server's base address; "" for the embedded demo server.
  std::string cdn;
  // The packaged data folder; "" for the demo's package.
  std::string dataPath;
  std::filesystem::path demoSource;  // the demo content folder
  std::filesystem::path demoWork;    // where the demo deployment is built
};

// 0 when the cache is current at the end; 1 when the check failed, the
// server's index could not be read, or the player was asked to quit first.
// Sets the application's packaged data and resources folders.
int RunUpdateJob(const UpdateJobOptions& options);

}  // namespace brio::player
