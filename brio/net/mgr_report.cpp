#include <brio/net/mgr_report.h>

#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/weak.h>

namespace brio {
namespace {

const auto reflectMgrReport = engine::Reflect<MgrReport>("MgrReport").Base<engine::Behaviour>().Field("url", &MgrReport::url);

}  // namespace

void MgrReport::ReportJson(std::string type, std::string data) {
  if (url.empty()) return;
  engine::WebForm form;
  form.AddField("type", std::move(type));
  form.AddField("data", std::move(data));
  queue_.push_back(std::move(form));
  if (queue_.size() != 1) return;  // a delivery is under way; this one waits
  Log::Info("report", url);
  PostHead();
}

void MgrReport::PostHead() {
  // A weak link: the service may be gone when the answer comes.
  engine::Weak<MgrReport> self(this);
  SysHttp::Instance()->PostForm(url, queue_.front(), [self](SysHttp::HttpRequest& request) {
    if (MgrReport* live = self.get()) live->OnReport(request);
  });
}

void MgrReport::OnReport(SysHttp::HttpRequest& request) {
  if (request.error().empty()) {
    queue_.pop_front();
    if (queue_.empty()) return;
  } else {
    Log::Error("report", url);
  }
  PostHead();  // the next report after a success, the same one again after a failure
}

}  // namespace brio
