#pragma once
// MgrLoading: the model of the loading window. It holds the current tip and
// progress and announces every change on channel 0 of the bus
// (SysNotify::NotifyIdSystem), where the loading window (WinLoading)
// listens:
//   "MsgOnStartLoading"        no arguments
//   "MsgOnSetLoadingTip"       arg1: the tip (std::string)
//   "MsgOnSetLoadingProgress"  arg1: the target value, 0 to 1 (float);
//                              arg2: the glide's duration in seconds (float)
//   "MsgOnStopLoading"         no arguments
//
// The boot sequence opens and feeds the window; the game code stops it once
// its own screen is up:
//   MgrLoading::Instance()->StopLoading();
//
// A service created on first use, without a template. Main thread only.
#include <string>

#include <brio/core/mono_singleton.h>

namespace brio {

class MgrLoading : public MonoSingleton<MgrLoading> {
 public:
  float progress() const { return progress_; }
  const std::string& tip() const { return tip_; }

  // Resets progress to 0 and the tip to "", opens (or re-opens) the loading
  // window and posts "MsgOnStartLoading".
  void StartLoading();
  void SetTip(const std::string& value);
  void SetProgress(float value, float duration);
  // Posts "MsgOnStopLoading": the window fills its bar and closes. The
  // values stay as they are.
  void StopLoading();

 private:
  float progress_ = 0.0f;
  std::string tip_;
};

}  // namespace brio
