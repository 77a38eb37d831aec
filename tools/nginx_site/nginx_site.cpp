/*
 * Runs nginx as a child process that serves a folder on a loopback port. The constructor makes the
 * folders and calls Launch up to five times, each with a port from FreePort. Launch writes the
 * configuration, spawns the process and polls it through Answers until a connection succeeds, the
 * child exits or ten seconds pass. Only a successful Launch sets pid_ and port_, which url() and
 * the destructor rely on.
 */
#include "nginx_site/nginx_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace brio::tools {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

// Binding to port 0 lets the kernel pick an unused port, and getsockname reads back which one. The
// probe is closed before returning because nginx has to bind the same port itself.
int FreePort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof(address);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  return ntohs(address.sin_port);
}

// A completed TCP connect is enough to count as an answer; no HTTP request is sent.
bool Answers(int port) {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return connected;
}

}  // namespace

// The parameters are moved into the members, so the body must use root_ and work_, not root and
// work.
NginxSite::NginxSite(std::filesystem::path root, std::filesystem::path work, NginxOptions options)
    : root_(std::move(root)), work_(std::move(work)), options_(std::move(options)) {
  // The fixed path is tried first because /usr/sbin is often not on an ordinary user's PATH; the
  // bare name is left to the PATH search of posix_spawnp.
  const std::string binary = ::access("/usr/sbin/nginx", X_OK) == 0 ? "/usr/sbin/nginx" : "nginx";
  std::filesystem::create_directories(root_);
  std::filesystem::create_directories(work_ / "temp");
  // A port that was free a moment ago may be taken by the time nginx binds it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Launch(binary, FreePort())) return;
  }
  throw std::runtime_error("nginx did not start (scripts/setup installs it); see " + (work_ / "error.log").string());
}

// Each failing return leaves no child behind: either none was spawned, or it has been reaped. That
// lets the constructor simply try again with another port.
bool NginxSite::Launch(const std::string& binary, int port) {
  const std::string dir = work_.string();
  const std::string temp = dir + "/temp/";
  // The format name `trail` is defined and used here, so both places must change together.
  const std::string accessLog = options_.accessLogFormat.empty()
                                    ? "  access_log off;\n"
                                    : "  log_format trail '" + options_.accessLogFormat + "';\n  access_log " + dir + "/access.log trail;\n";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before nginx is spawned to read it. With the daemon and the master process off, the spawned
  // pid is the server itself, which is what the later kill and waitpid calls need.
  std::ofstream(work_ / "nginx.conf") << "daemon off;\n"
                                         "master_process off;\n"
                                         "worker_processes 1;\n"
                                         "pid " << dir << "/nginx.pid;\n"
                                         "error_log " << dir << "/error.log;\n"
                                         "events { worker_connections 1024; }\n"
                                         "http {\n" << accessLog << "  sendfile on;\n"
                                         "  keepalive_requests 100000;\n"
                                         "  client_body_temp_path " << temp << "body;\n"
                                         "  proxy_temp_path " << temp << "proxy;\n"
                                         "  fastcgi_temp_path " << temp << "fastcgi;\n"
                                         "  uwsgi_temp_path " << temp << "uwsgi;\n"
                                         "  scgi_temp_path " << temp << "scgi;\n"
                                         "  server {\n"
                                         "    listen 127.0.0.1:" << port << " backlog=1024;\n"
                                         "    root " << root_.string() << ";\n"
                                         "  }\n"
                                         "}\n";
  const std::string conf = dir + "/nginx.conf";
  const std::string errorLog = dir + "/error.log";
  // argv only points into these strings, so they must outlive the spawn call. -e names the error
  // log on the command line, so errors met before the configuration is read land there too.
  const char* argv[] = {binary.c_str(), "-p", dir.c_str(), "-e", errorLog.c_str(), "-c", conf.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG yields 0 while the child still runs. When it yields the pid, the child is already
    // reaped and must not be waited for again.
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;  // it gave up (the port was taken)
    if (Answers(port)) {
      pid_ = pid;
      port_ = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

NginxSite::~NginxSite() {
  // Without this guard a pid_ of -1 would make kill signal every process this user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

std::string NginxSite::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace brio::tools
