#include "content_server/content_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content_server/byte_range.h"
#include "content_server/http_date.h"
#include <brio/engine/error.h>

namespace brio::tools {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kContentType = "application/octet-stream";
constexpr size_t kChunk = 64 * 1024;
// Throttled answers send a slice every tick, so a stop cuts them short soon.
constexpr std::chrono::milliseconds kThrottleTick{50};
// Every request being answered holds a thread, delayed and throttled ones
// for long; enough threads that the batches of an update never queue.
constexpr size_t kThreads = 64;

// The file under `root` that the URL path names, or nothing.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, const std::string& urlPath) {
  if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
  if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos) return std::nullopt;
  std::filesystem::path relative;
  std::istringstream segments(urlPath.substr(1));
  for (std::string segment; std::getline(segments, segment, '/');) {
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") relative /= segment;
  }
  std::error_code error;
  auto file = std::filesystem::weakly_canonical(root / relative, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  auto inside = std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first == root.end();
  if (!inside) return std::nullopt;
  return file;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

// The library listens with a backlog of 5: the batches of an update connect
// at once, and the connections past the fifth would wait a second for the
// client to retry. Linux lets a listening socket's backlog be raised.
class WideServer : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

struct ContentServer::Listener {
  WideServer server;
  std::thread thread;
  std::atomic<bool> ended{false};
};

ContentServer::ContentServer(std::filesystem::path folder) {
  std::error_code error;
  folder_ = std::filesystem::weakly_canonical(folder, error);
  if (error) folder_ = std::move(folder);
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Start(uint16_t port) {
  if (listener_) throw Error("content server: already running on port " + std::to_string(port_));
  auto listener = std::make_unique<Listener>();
  auto& server = listener->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // One request per connection: an idle kept-alive connection would hold a
  // server thread and delay a stop by the keep-alive time-out.
  server.set_keep_alive_max_count(1);
  // SO_REUSEADDR, so that a restart binds the port again at once; not the
  // library's default SO_REUSEPORT, which would let a second server listen
  // on a port that is in use instead of failing.
  server.set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
  int bound = -1;
  if (port == 0) {
    bound = server.bind_to_any_port(kHost);
  } else if (server.bind_to_port(kHost, port)) {
    bound = port;
  }
  if (bound <= 0) throw Error("content server: cannot listen on " + std::string(kHost) + ":" + std::to_string(port));
  server.WidenBacklog();
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
  }
  port_ = static_cast<uint16_t>(bound);
  auto& ended = listener->ended;
  listener->thread = std::thread([&server, &ended] {
    server.listen_after_bind();
    ended = true;
  });
  // A stop that comes before the listening loop has begun would be lost.
  while (!server.is_running() && !ended) std::this_thread::yield();
  listener_ = std::move(listener);
}

void ContentServer::Stop() {
  if (!listener_) return;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopping_.notify_all();
  listener_->server.stop();
  listener_->thread.join();
  listener_.reset();
}

void ContentServer::Restart() {
  auto samePort = port_.load();
  Stop();
  Start(samePort);
}

bool ContentServer::running() const { return listener_ != nullptr; }

uint16_t ContentServer::port() const { return port_; }

std::string ContentServer::url() const { return "http://" + std::string(kHost) + ":" + std::to_string(port_); }

void ContentServer::Inject(Fault fault) { faults_.Add(std::move(fault)); }

void ContentServer::ClearFaults() { faults_.Clear(); }

int64_t ContentServer::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = counts_.find(path);
  return found == counts_.end() ? 0 : found->second;
}

int64_t ContentServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return total_;
}

std::vector<std::string> ContentServer::ranges(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = ranges_.find(path);
  return found == ranges_.end() ? std::vector<std::string>{} : found->second;
}

int64_t ContentServer::bytesSent() const { return sent_.load(); }

bool ContentServer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, duration, [this] { return stopRequested_; });
}

void ContentServer::Serve(const httplib::Request& request, httplib::Response& response) {
  {
    std::lock_guard lock(mutex_);
    ++counts_[request.path];
    ranges_[request.path].push_back(request.has_header("Range") ? request.get_header_value("Range") : "");
    ++total_;
  }
  // The library's own range handling answers out-of-range requests with 200
  // and slices bodies that a handler already sliced; the server resolves the
  // Range header itself and hides the parsed ranges from the library.
  const_cast<httplib::Request&>(request).ranges.clear();

  auto effect = faults_.Strike(request.path);
  if (effect.delay.count() > 0 && !Pause(effect.delay)) {
    response.status = 503;
    return;
  }
  if (effect.status) {
    response.status = *effect.status;
    return;
  }
  auto file = Resolve(folder_, request.path);
  auto content = file ? ReadWhole(*file) : std::nullopt;
  if (!content) {
    response.status = 404;
    return;
  }
  response.set_header("Last-Modified", LastModified(*file));
  response.set_header("Accept-Ranges", "bytes");

  auto size = content->size();
  auto range = request.has_header("Range") ? ResolveRange(request.get_header_value("Range"), size) : RangeResolution{};
  if (range.kind == RangeRequest::Unsatisfiable) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return;
  }
  auto body = std::make_shared<std::string>(std::move(*content));
  if (range.kind == RangeRequest::Satisfiable) {
    auto [first, length] = range.range;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + "/" + std::to_string(size));
    *body = body->substr(first, length);
  } else {
    response.status = 200;
  }

  if (effect.wrongByte && !body->empty()) (*body)[std::min(*effect.wrongByte, body->size() - 1)] ^= '\xff';
  if (effect.shortBody && *effect.shortBody < body->size()) body->resize(*effect.shortBody);
  size_t declared = body->size() + effect.overstatedBy.value_or(0);
  // Bytes actually sent; past them the connection is closed mid-body.
  size_t available = std::min(body->size(), effect.resetAfter.value_or(body->size()));
  // Bytes sent before the answer falls silent (the connection stays open).
  size_t stallAt = effect.stallAfter ? std::min(body->size(), *effect.stallAfter) : SIZE_MAX;
  if (declared == 0) {
    response.set_content(std::string(), kContentType);
    return;
  }
  auto bytesPerSecond = effect.bytesPerSecond;
  response.set_content_provider(declared, kContentType, [this, body, available, stallAt, bytesPerSecond](size_t offset, size_t length, httplib::DataSink& sink) {
    if (offset >= stallAt) {
      Pause(std::chrono::hours(24));
      return false;
    }
    if (offset >= available) return false;
    size_t slice = std::min({length, available - offset, stallAt - offset, kChunk});
    if (bytesPerSecond > 0) {
      slice = std::min(slice, std::max<size_t>(1, bytesPerSecond * kThrottleTick.count() / 1000));
      if (!Pause(kThrottleTick)) return false;
    }
    if (!sink.write(body->data() + offset, slice)) return false;
    sent_ += static_cast<int64_t>(slice);
    return true;
  });
}

}  // namespace brio::tools
