/*
 * Packs a millisecond stamp, two fixed ids and a per-millisecond counter into one integer, all
 * from one static state. NextId reads the clock, settles stamp and sequence, then stores the stamp
 * for the next call. SetClock swaps the time source and resets both.
 */
#include <brio/core/snow_flake.h>

#include <chrono>
#include <thread>
#include <utility>

namespace brio {
namespace {

int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct SnowFlakeState {
  int64_t datacenterId = 1;
  int64_t machineId = 1;
  int64_t sequence = 0;
  int64_t lastStamp = -1;
  SnowFlake::MillisecondClock clock = SystemMilliseconds;
};

SnowFlakeState& State() {
  static SnowFlakeState state;
  return state;
}

}  // namespace

int64_t SnowFlake::NextId() {
  SnowFlakeState& s = State();
  int64_t stamp = GetNewStamp();
  if (stamp < s.lastStamp) stamp = s.lastStamp;  // the clock went back
  if (stamp == s.lastStamp) {
    // The mask wraps 4095 + 1 to 0, which means this millisecond's numbers are spent, so the stamp
    // must move on before 0 is used again.
    s.sequence = (s.sequence + 1) & MaxSequence;
    if (s.sequence == 0) stamp = GetNextMill();
  } else {
    s.sequence = 0;
  }
  s.lastStamp = stamp;
  return ((stamp - StartStamp) << TimestampLeft) | (s.datacenterId << DatacenterLeft) |
         (s.machineId << MachineLeft) | s.sequence;
}

void SnowFlake::SetClock(MillisecondClock clock) {
  SnowFlakeState& s = State();
  s.clock = clock ? std::move(clock) : MillisecondClock(SystemMilliseconds);
  s.sequence = 0;
  s.lastStamp = -1;
}

int64_t SnowFlake::GetNewStamp() { return State().clock(); }

int64_t SnowFlake::GetNextMill() {
  int64_t stamp = GetNewStamp();
  while (stamp <= State().lastStamp) {
    std::this_thread::yield();
    stamp = GetNewStamp();
  }
  return stamp;
}

}  // namespace brio
