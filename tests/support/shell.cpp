/*
 * Runs commands in two ways: Shell leaves the exit status to its caller, while ShellOutput gathers
 * the output and reports a failure to the test itself.
 */
#include "support/shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace brio::test {

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  // A shell ended by a signal has no exit status and gives -1 too.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "could not run: " << command;
    return output;
  }
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, got);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed: " << command;
  return output;
}

}  // namespace brio::test
