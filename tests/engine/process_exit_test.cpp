// Ending the process while the thread pool runs transfers that would never
// end by themselves: exit() must not wait for them. The test starts this
// test program again as a child with BRIO_EXIT_TEST_URL set; the child does
// its part before any test runs, and the parent watches it end.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <brio/engine/http/http_client.h>
#include <brio/engine/thread_pool.h>
#include "support/loopback_server.h"

extern char** environ;

namespace brio::engine {
namespace {

constexpr const char* kUrlVariable = "BRIO_EXIT_TEST_URL";

std::atomic<bool> gReceiving{false};

// The child's part: as many endless transfers as the pool has workers, and
// one more that waits in the queue; once bytes flow, exit.
[[noreturn]] void ExitWhileTransfersRun(const std::string& url) {
  for (int i = 0; i <= ThreadPool::WorkerCount(); ++i) {
    ThreadPool::Queue([url] {
      HttpRequest request;
      request.url = url;
      HttpClient::Perform(request, [](const HttpResponseHead&, std::span<const uint8_t>) {
        gReceiving = true;
        return true;
      });
    });
  }
  while (!gReceiving.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::exit(0);
}

const bool gIsChild = [] {
  if (const char* url = std::getenv(kUrlVariable)) ExitWhileTransfersRun(url);
  return false;
}();

pid_t StartChild(const std::string& url) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  variables.push_back(std::string(kUrlVariable) + "=" + url);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* arguments[] = {program, nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, program, nullptr, nullptr, arguments, environment.data()) != 0) return -1;
  return child;
}

// Waits for the child up to `limit`; false (and the child killed) if it is still running then.
bool WaitForExit(pid_t child, std::chrono::seconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}

TEST(ProcessExit, EndsTransfersRunningOrQueuedOnThePoolInsteadOfWaitingForThem) {
  ASSERT_FALSE(gIsChild);
  test::LoopbackServer server;
  server.routes().Get("/endless", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      const std::string piece(1024, 'x');
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return sink.write(piece.data(), piece.size());  // false once the client has gone
    });
  });
  server.Start();
  const pid_t child = StartChild(server.Url("/endless"));
  ASSERT_GT(child, 0);
  int status = 0;
  // A hang guard, not a timing: the child ends within a second or so, or never.
  ASSERT_TRUE(WaitForExit(child, std::chrono::seconds(30), status)) << "still running 30 s after exit()";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace brio::engine
