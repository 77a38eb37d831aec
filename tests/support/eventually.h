#pragma once
// For tests of real threads and real sockets: repeat `step` (which polls,
// steps a frame, ...) until it returns true. Gives up after `limit` of wall
// time, a guard against a hung test rather than a measurement.
#include <chrono>
#include <functional>

namespace brio::test {

bool Eventually(const std::function<bool()>& step, std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace brio::test
