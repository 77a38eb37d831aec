/*
 * Records when each boot state was entered and turns the record into one line of step durations.
 * Enter must be called in the order the states happen, because a state ends where the next one
 * begins. Frame fixes the moment the entry counts as running, which closes the last state.
 */
#include "boot_summary.h"

#include <algorithm>

#include <fmt/format.h>

#include <brio/core/string_kit.h>
#include <brio/launcher/mgr_upgrade.h>

namespace brio::player {

void BootSummary::Enter(BootState state) {
  states_.push_back({state, Now()});
  if (state == BootState::LoadingManifest && MgrUpgrade::IsValid()) {
    // Taking the maximum keeps the largest figures when this state is entered again.
    files_ = std::max(files_, MgrUpgrade::Instance()->count());
    bytes_ = std::max(bytes_, MgrUpgrade::Instance()->download());
  }
}

void BootSummary::Frame() {
  // The negative start value means "not yet", so only the first frame after the hand-over is
  // recorded.
  if (!entryRunning() && state() == BootState::HandedOver) entryRunning_ = Now();
}

double BootSummary::Spent(std::initializer_list<BootState> step) const {
  double spent = 0.0;
  for (size_t i = 0; i < states_.size(); ++i) {
    if (std::find(step.begin(), step.end(), states_[i].state) == step.end()) continue;
    // Repeated visits add up: Checking at 0.5, Downloading at 0.7, Checking at 1.0 and
    // LoadingManifest at 1.1 give 0.3 s of checking.
    double end = i + 1 < states_.size() ? states_[i + 1].at : (entryRunning() ? entryRunning_ : Now());
    spent += end - states_[i].at;
  }
  return spent;
}

std::string BootSummary::Line() const {
  using S = BootState;
  std::string head = entryRunning() ? fmt::format("entry running after {:.3f} s", entryRunning_)
                                    : fmt::format("{} after {:.3f} s", BootStateName(state()), Now());
  // Before any state is entered, all the time so far counts as setup.
  const double setup = states_.empty() ? Now() : states_.front().at;
  return fmt::format("{}: setup {:.3f} s, check {:.3f} s, download {:.3f} s ({} files, {}), manifest {:.3f} s, "
                     "code load {:.3f} s, entry clone {:.3f} s",
                     head, setup, Spent({S::Checking}), Spent({S::Downloading}), files_, StringKit::ToFileSize(bytes_),
                     Spent({S::LoadingManifest, S::WaitingToRetryManifest, S::AskingToRetryManifest}),
                     Spent({S::LoadingHotfix}), Spent({S::CloningEntry, S::HandedOver}));
}

}  // namespace brio::player
