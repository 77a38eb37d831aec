#pragma once
// The boot's timeline as the player measured it in wall time: the state
// Bootstrap entered and when, grouped into the steps a reader cares about.
//   setup        from the process start to the boot's first step: the
//                content build when the demo is built, the server, the
//                start-up scene
//   check        the update check (all its attempts)
//   download     the download of changed files
//   manifest     loading the bundle manifest, its retries and retry boxes
//   code load    interface images, the game code module, the warm-up pass
//   entry clone  cloning the entry template, up to the entry's first frame
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <brio/launcher/bootstrap.h>

namespace brio::player {

class BootSummary {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BootSummary(Clock::time_point processStart) : start_(processStart) {}

  void Enter(BootState state);
  // Once per frame: notes the first frame in which the entry has run.
  void Frame();

  BootState state() const { return states_.empty() ? BootState::Idle : states_.back().state; }
  bool entryRunning() const { return entryRunning_ >= 0.0; }
  // "entry running after 0.52 s: setup 0.03 s, check 0.01 s, download 0.42 s (23 files, 904.66KB), ..."
  std::string Line() const;

 private:
  struct Entry {
    BootState state;
    double at;  // seconds since the process started
  };
  double Now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  // Seconds spent in the states of one step.
  double Spent(std::initializer_list<BootState> step) const;

  Clock::time_point start_;
  std::vector<Entry> states_;
  double entryRunning_ = -1.0;
  int32_t files_ = 0;
  int64_t bytes_ = 0;
};

}  // namespace brio::player
