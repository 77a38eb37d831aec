#pragma once
// SnowFlake: 64-bit ids that increase strictly within a process. Bits 22 and
// up hold the milliseconds since StartStamp, bits 17-21 the datacenter id,
// bits 12-16 the machine id and bits 0-11 a sequence number within the
// millisecond, so up to 4096 ids are issued per millisecond.
//
// Main thread only: the generator's state is not locked.
#include <cstdint>
#include <functional>

namespace brio {

class SnowFlake {
 public:
  static constexpr int64_t StartStamp = 1480166465631;  // 2016-11-26 13:21:05.631 UTC
  static constexpr int32_t SequenceBit = 12;
  static constexpr int32_t MachineBit = 5;
  static constexpr int32_t DatacenterBit = 5;
  static constexpr int32_t MaxDatacenterNum = 31;
  static constexpr int32_t MaxMachineNum = 31;
  static constexpr int32_t MaxSequence = 4095;
  static constexpr int32_t MachineLeft = 12;
  static constexpr int32_t DatacenterLeft = 17;
  static constexpr int32_t TimestampLeft = 22;

  // The next id. When the clock goes back, ids continue from the last stamp
  // used; when a millisecond's sequence numbers are used up, the call waits
  // until the clock reads a later millisecond.
  static int64_t NextId();

  // Milliseconds since 1970-01-01 UTC. The default reads the system clock;
  // tests install a clock of their own. An empty function restores the
  // default. Installing a clock also starts the sequence afresh.
  using MillisecondClock = std::function<int64_t()>;
  static void SetClock(MillisecondClock clock);

 protected:
  // The clock's current reading.
  static int64_t GetNewStamp();
  // Re-reads the clock until it is later than the last stamp used; returns it.
  static int64_t GetNextMill();
};

}  // namespace brio
