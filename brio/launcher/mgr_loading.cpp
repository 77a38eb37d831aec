/*
 * Stores the loading progress and tip, and passes each change on as a bus message; only opening
 * the window is a direct call.
 */
#include <brio/launcher/mgr_loading.h>

#include <brio/core/sys_notify.h>
#include <brio/engine/reflect.h>
#include <brio/launcher/win_loading.h>

namespace brio {
namespace {

const auto reflectMgrLoading = engine::Reflect<MgrLoading>("MgrLoading")
                                   .Base<engine::Behaviour>()
                                   .Property("progress", &MgrLoading::progress)
                                   .Property("tip", &MgrLoading::tip);

void Post(std::string name) { SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, std::move(name)); }

}  // namespace

void MgrLoading::StartLoading() {
  // Both values are cleared before the window opens and the message goes out, so whoever reads
  // them from then on sees the reset state.
  progress_ = 0.0f;
  tip_.clear();
  WinLoading::OpenInstance(false);
  Post("MsgOnStartLoading");
}

void MgrLoading::SetTip(const std::string& value) {
  tip_ = value;
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "MsgOnSetLoadingTip", std::any(value));
}

void MgrLoading::SetProgress(float value, float duration) {
  // Takes the target at once and unclamped; the duration is only passed on, not kept.
  progress_ = value;
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "MsgOnSetLoadingProgress", std::any(value), std::any(duration));
}

void MgrLoading::StopLoading() { Post("MsgOnStopLoading"); }

}  // namespace brio
