#include "support/nginx_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace brio::test {
namespace {

std::string FindNginx() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/nginx").c_str(), X_OK) == 0) return folder + "/nginx";
  }
  return ::access("/usr/sbin/nginx", X_OK) == 0 ? "/usr/sbin/nginx" : "";
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int FreePort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof(address);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  return ntohs(address.sin_port);
}

bool Answers(int port) {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return connected;
}

}  // namespace

NginxServer::NginxServer() {
  std::string binary = FindNginx();
  if (binary.empty()) {
    ADD_FAILURE() << "nginx is not installed (scripts/setup installs it)";
    return;
  }
  std::filesystem::create_directories(root());
  std::filesystem::create_directories(folder_ / "temp");
  // A port that was free a moment ago may be taken by the time nginx binds it.
  for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
    if (Launch(binary, FreePort())) return;
  }
  ADD_FAILURE() << "nginx did not start: " << ReadFile(folder_.path() / "error.log");
}

bool NginxServer::Launch(const std::string& binary, int port) {
  std::string dir = folder_.path().string();
  std::string temp = dir + "/temp/";
  WriteFile(folder_.path() / "nginx.conf",
            "daemon off;\n"
            "master_process off;\n"
            "worker_processes 1;\n"
            "pid " + dir + "/nginx.pid;\n"
            "error_log " + dir + "/error.log;\n"
            "events { worker_connections 64; }\n"
            "http {\n"
            "  log_format requests '$request_method $uri ${http_range} $status';\n"
            "  access_log " + dir + "/access.log requests;\n"
            "  client_body_temp_path " + temp + "body;\n"
            "  proxy_temp_path " + temp + "proxy;\n"
            "  fastcgi_temp_path " + temp + "fastcgi;\n"
            "  uwsgi_temp_path " + temp + "uwsgi;\n"
            "  scgi_temp_path " + temp + "scgi;\n"
            "  server {\n"
            "    listen 127.0.0.1:" + std::to_string(port) + ";\n"
            "    root " + root() + ";\n"
            "  }\n"
            "}\n");
  std::string conf = dir + "/nginx.conf";
  std::string errorLog = dir + "/error.log";
  const char* argv[] = {binary.c_str(), "-p", dir.c_str(), "-e", errorLog.c_str(), "-c", conf.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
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

NginxServer::~NginxServer() {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

std::string NginxServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> NginxServer::requests(size_t expected) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::vector<std::string> lines;
    std::stringstream log(ReadFile(folder_.path() / "access.log"));
    std::string line;
    while (std::getline(log, line)) lines.push_back(line);
    if (lines.size() >= expected || std::chrono::steady_clock::now() > deadline) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace brio::test
