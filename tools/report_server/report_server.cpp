/*
 * Runs a local HTTP server on a background thread that records GET and POST requests. Start binds
 * a port, then launches the thread; each request passes through one handler, which decodes form
 * bodies, takes the next scripted status and stores the record. The mutex guards the scripted
 * statuses and records shared with callers.
 */
#include "report_server/report_server.h"

#include <httplib.h>

#include <chrono>

#include <brio/engine/error.h>

namespace brio::tools {

struct ReportServer::Listener {
  httplib::Server server;
  std::thread thread;
};

std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t begin = 0;
  // "a=1&" yields two fields, the last with empty name and value, because begin 4 still equals the
  // size; an empty body yields none.
  while (begin <= body.size() && !body.empty()) {
    size_t end = body.find('&', begin);
    if (end == std::string::npos) end = body.size();
    std::string field = body.substr(begin, end - begin);
    size_t equals = field.find('=');
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its name or value.
    std::string name = field.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
    fields.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
    begin = end + 1;
  }
  return fields;
}

ReportServer::ReportServer() : listener_(std::make_unique<Listener>()) {
  // One request per connection: an idle kept-alive connection would hold a
  // server thread and delay a stop by the keep-alive time-out.
  listener_->server.set_keep_alive_max_count(1);
  auto record = [this](const httplib::Request& request, httplib::Response& response) {
    ReceivedRequest received;
    received.method = request.method;
    received.path = request.path;
    received.contentType = request.get_header_value("Content-Type");
    received.body = request.body;
    if (received.contentType == "application/x-www-form-urlencoded") received.fields = DecodeForm(request.body);
    size_t number = 0;
    {
      // One lock spans taking the status and storing the record, so scripted statuses follow
      // record order.
      std::lock_guard lock(mutex_);
      received.status = 200;
      if (!scripted_.empty()) {
        received.status = scripted_.back();
        scripted_.pop_back();
      }
      requests_.push_back(received);
      number = requests_.size();
    }
    response.status = received.status;
    response.set_content("answer " + std::to_string(number), "text/plain");
  };
  listener_->server.Get(".*", record);
  listener_->server.Post(".*", record);
}

ReportServer::~ReportServer() { Stop(); }

void ReportServer::Start() {
  port_ = listener_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw Error("The report server cannot listen on 127.0.0.1");
  listener_->thread = std::thread([this] { listener_->server.listen_after_bind(); });
  while (!listener_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ReportServer::Stop() {
  if (!listener_->thread.joinable()) return;
  listener_->server.stop();
  listener_->thread.join();
}

std::string ReportServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

void ReportServer::Fail(int status, int times) {
  std::lock_guard lock(mutex_);
  // Fail(500, 2) then Fail(404, 1) stores 404, 500, 500; popping from the back answers 500, 500,
  // 404.
  scripted_.insert(scripted_.begin(), static_cast<size_t>(times), status);
}

std::vector<ReceivedRequest> ReportServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace brio::tools
