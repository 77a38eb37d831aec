#pragma once
// NetworkFixture: an EngineFixture for tests that wait for real network
// peers (servers on loopback, hosts on other threads) while frames go by.
//
//   ASSERT_TRUE(StepUntil([&] { return answered; }));
//
// StepUntil steps frames of kStep until the condition holds; false when it
// never does (a guard against a hung peer, not a measure of time).
#include <functional>

#include <brio/testing/engine_fixture.h>
#include "support/eventually.h"

namespace brio::test {

class NetworkFixture : public EngineFixture {
 protected:
  static bool StepUntil(const std::function<bool()>& done) {
    return Eventually([&] {
      Step();
      return done();
    });
  }
};

}  // namespace brio::test
