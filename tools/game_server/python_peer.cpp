#include "game_server/python_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include <brio/engine/error.h>

extern char** environ;

namespace brio::tools {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);

// The first line the process writes (without its end), or what it wrote
// before it closed its output or the limit passed.
std::string ReadFirstLine(int fd) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[256];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<size_t>(got));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

PythonPeer::PythonPeer() {
  int out[2];
  int in[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw Error("The Python peer needs a pipe");
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw Error("The Python peer needs a pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // Its input stays open while this object lives: its end tells the peer to go.
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  // One line of output: -u so that nothing waits in a buffer.
  char* argv[] = {const_cast<char*>(BRIO_SYSTEM_PYTHON), const_cast<char*>("-u"), const_cast<char*>(BRIO_PYTHON_PEER),
                  nullptr};
  int spawned = posix_spawn(&pid_, BRIO_SYSTEM_PYTHON, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  input_ = in[1];
  if (spawned != 0) {
    close(out[0]);
    close(input_);
    throw Error(std::string("Could not start ") + BRIO_SYSTEM_PYTHON + ": " + strerror(spawned));
  }
  std::string line = ReadFirstLine(out[0]);
  close(out[0]);
  try {
    size_t used = 0;
    int port = std::stoi(line, &used);
    if (used != line.size() || port <= 0 || port > 65535) throw Error("");
    port_ = static_cast<uint16_t>(port);
  } catch (const std::exception&) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(input_);
    throw Error("The Python peer did not say its port (is python3-websockets installed?); it wrote \"" + line + "\"");
  }
}

PythonPeer::~PythonPeer() {
  if (pid_ <= 0) return;
  close(input_);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace brio::tools
