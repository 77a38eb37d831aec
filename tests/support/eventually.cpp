/*
 * Tries the step before looking at the clock, so it runs at least once even with a zero limit.
 */
#include "support/eventually.h"

#include <thread>

namespace brio::test {

bool Eventually(const std::function<bool()>& step, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!step()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace brio::test
