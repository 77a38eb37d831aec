#pragma once
// MgrReport: delivers event reports to the report server at `url`, one at a
// time and in the order reported. Each report is a form with two fields, in
// this order: "type" (the report's type text) and "data" (the JSON text of
// the report's argument, its registered fields as members), posted through
// SysHttp:
//
//   MgrReport::Instance()->Report("login", LoginEvent{.uid = 7});
//
// A failed delivery is logged and posted again at once, without limit,
// until the server accepts it; later reports wait behind it. Reports live
// in memory only: those not yet delivered are lost when the process ends.
// An empty `url` disables reporting: nothing is queued or sent.
//
// A service created from the built-in template "Core/MgrReport", which
// supplies `url`. Main thread only.
#include <concepts>
#include <deque>
#include <string>
#include <string_view>

#include <brio/core/mono_singleton.h>
#include <brio/engine/http/web_form.h>
#include <brio/engine/json.h>
#include <brio/net/sys_http.h>

namespace brio {

class MgrReport : public MonoSingleton<MgrReport> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/MgrReport", .hideFlags = 1, .resource = true};

  // The report server's address (a setting of the template); "" disables reporting.
  std::string url;

  template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
  void Report(std::string type, const T& arg) {
    ReportJson(std::move(type), engine::Json::ToJson(arg));
  }
  // A report whose "data" is the JSON text `data` as it stands.
  void ReportJson(std::string type, std::string data);

  // The forms not yet delivered; the head is the one being delivered.
  const std::deque<engine::WebForm>& queue() const { return queue_; }

 private:
  void OnReport(SysHttp::HttpRequest& request);
  // Posts the head of the queue.
  void PostHead();

  std::deque<engine::WebForm> queue_;
};

}  // namespace brio
