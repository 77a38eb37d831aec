#pragma once
// The tick tests' fixture, and ProbeTick: a tick of the tests' own that writes each call it receives into
// a shared journal ("enter a", "tick a", "leave a", "dispose a"), so a test
// can assert the order in which schedulers and composites drive ticks.
// It finishes at its `steps`-th step since entry (0 or less: never), and may
// run an action inside each step, the way a callback would.
//
// Probes live in the ProbeSet of TickFixture, so they outlive the engine
// reset of its TearDown, which ends the ticks still running.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {

using Journal = std::vector<std::string>;

class ProbeTick : public Tick {
 public:
  ProbeTick(std::string name, Journal& journal, int steps = 1)
      : name_(std::move(name)), journal_(journal), steps_(steps) {
    set_handle(SysTick::Instance()->GenHandle());
  }

  void OnEnter() override {
    done_ = 0;
    journal_.push_back("enter " + name_);
  }
  bool OnTick(float) override {
    journal_.push_back("tick " + name_);
    if (during) during();
    return steps_ <= 0 || ++done_ < steps_;
  }
  void OnLeave() override { journal_.push_back("leave " + name_); }
  void Dispose() override {
    journal_.push_back("dispose " + name_);
    Tick::Dispose();
  }

  std::function<void()> during;  // runs inside every step

 private:
  std::string name_;
  Journal& journal_;
  int steps_;
  int done_ = 0;
};

class ProbeSet {
 public:
  ProbeTick& operator()(std::string name, int steps = 1) {
    probes_.push_back(std::make_unique<ProbeTick>(std::move(name), journal, steps));
    return *probes_.back();
  }

  Journal journal;

 private:
  std::vector<std::unique_ptr<ProbeTick>> probes_;
};

// The engine with the manual clock, and probes.
class TickFixture : public EngineFixture {
 protected:
  static int32_t Pending() { return SysTick::Instance()->pendingCount(); }

  ProbeSet probes;
  Journal& journal = probes.journal;
};

}  // namespace brio::test
