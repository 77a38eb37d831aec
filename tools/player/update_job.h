#pragma once
// The player's update job: the hot update of the content cache, run before
// the player hands the loop over. Without a content server address it
// builds the demo deployment and serves it from an embedded server on a
// free loopback port. It runs the update check and, when content changed,
// the download, showing the progress, and ends with a summary line; on
// request it then verifies the cache and repairs it.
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
  bool verifyCache = false;          // check every cache file's MD5 after the update
};

// What RunUpdateJob returns when the player was asked to quit first: the
// update's tasks are stopped then, and what they received is kept.
inline constexpr int kUpdateInterrupted = -1;

// 0 when the cache is current at the end; 1 when the check failed, the
// server's index could not be read or the cache could not be repaired;
// kUpdateInterrupted. Sets the application's packaged data and resources
// folders. Frames are paced as the player's loop paces them, at most one
// each kFrameSeconds.
int RunUpdateJob(const UpdateJobOptions& options);
inline constexpr double kFrameSeconds = 0.01;

}  // namespace brio::player
