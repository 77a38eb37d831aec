/*
 * Runs an nginx site in a temporary folder and turns its access log into lines. If the start
 * throws a runtime_error, site_ stays null: Url then returns the bare path and requests no lines.
 */
#include "support/nginx_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace brio::test {

NginxServer::NginxServer() {
  try {
    site_ = std::make_unique<tools::NginxSite>(folder_.path() / "root", folder_.path() / "nginx",
                                               tools::NginxOptions{.accessLogFormat = "$request_method $uri ${http_range} $status"});
  } catch (const std::runtime_error& error) {
    ADD_FAILURE() << error.what();
  }
}

// Members are destroyed in reverse order, so site_ goes while its folder still exists.
NginxServer::~NginxServer() = default;

std::string NginxServer::Url(const std::string& path) const { return site_ ? site_->url() + path : path; }

std::vector<std::string> NginxServer::requests(size_t expected) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::vector<std::string> lines;
    std::stringstream log(site_ ? ReadFile(site_->accessLog()) : "");
    std::string line;
    while (std::getline(log, line)) lines.push_back(line);
    // At the deadline this returns fewer lines than expected, so callers check the count.
    if (lines.size() >= expected || std::chrono::steady_clock::now() > deadline) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace brio::test
