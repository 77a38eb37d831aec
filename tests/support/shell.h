#pragma once
// Runs a command of the real tools (xz, md5sum, openssl, python3) through the
// shell, for tests that compare against them.
#include <string>

namespace brio::test {

// The command's exit status (-1 when it could not run).
int Shell(const std::string& command);
// The command's standard output; fails the calling test when it exits non-zero.
std::string ShellOutput(const std::string& command);

}  // namespace brio::test
