/*
 * Checks the id generator with a scripted clock in place of the real one. An id holds the
 * milliseconds since the start stamp from bit 22 up, fixed datacenter and machine bits below them,
 * and a sequence number in the low 12 bits. The tests cover the sequence within a millisecond, a
 * clock that runs backwards, and the wait once all 4096 numbers are used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <brio/core/snow_flake.h>

using brio::SnowFlake;

namespace {

constexpr int64_t kIdBits = (int64_t{1} << 17) | (int64_t{1} << 12);  // datacenter 1, machine 1

// The sequence must stay within 0 to 4095, or it would run into the machine bit at position 12.
int64_t IdOf(int64_t millisecondsAfterStart, int64_t sequence) {
  return (millisecondsAfterStart << 22) | kIdBits | sequence;
}

// A clock that reads the stamps it is given, one per read, then stays on the last.
class ScriptedClock {
 public:
  explicit ScriptedClock(std::vector<int64_t> stamps) : stamps_(std::move(stamps)) {}
  int64_t Read() {
    ++reads_;
    int64_t stamp = stamps_[next_];
    // The index stops at the last stamp, so further reads repeat it; the list must hold at least
    // one stamp.
    if (next_ + 1 < stamps_.size()) ++next_;
    return SnowFlake::StartStamp + stamp;
  }
  int reads() const { return reads_; }

 private:
  std::vector<int64_t> stamps_;
  size_t next_ = 0;
  int reads_ = 0;
};

class SnowFlakeTest : public ::testing::Test {
 protected:
  void Use(ScriptedClock& clock) {
    SnowFlake::SetClock([&clock] { return clock.Read(); });
  }
  // The installed function refers to a clock local to the test body, which is gone by now, so it
  // has to be replaced.
  void TearDown() override { SnowFlake::SetClock({}); }
};

}  // namespace

TEST_F(SnowFlakeTest, SameMillisecondCountsTheSequenceANewOneRestartsIt) {
  ScriptedClock clock({1, 1, 2});
  Use(clock);
  EXPECT_EQ(SnowFlake::NextId(), 4329472);  // 4194304 + (1 << 17) + (1 << 12)
  EXPECT_EQ(SnowFlake::NextId(), IdOf(1, 1));
  EXPECT_EQ(SnowFlake::NextId(), IdOf(2, 0));
}

TEST_F(SnowFlakeTest, ClockGoingBackContinuesFromTheLastStamp) {
  // The reads of 5 and 7 lie behind 10, so they count on as sequence 1 and 2 of millisecond 10.
  ScriptedClock clock({10, 5, 7, 11});
  Use(clock);
  EXPECT_EQ(SnowFlake::NextId(), IdOf(10, 0));
  EXPECT_EQ(SnowFlake::NextId(), IdOf(10, 1));
  EXPECT_EQ(SnowFlake::NextId(), IdOf(10, 2));
  EXPECT_EQ(SnowFlake::NextId(), IdOf(11, 0));
}

TEST_F(SnowFlakeTest, ExhaustedMillisecondWaitsForALaterOne) {
  // 4096 reads of millisecond 3, then two more while waiting, then 4.
  std::vector<int64_t> stamps(4096 + 3, 3);
  stamps.push_back(4);
  ScriptedClock clock(stamps);
  Use(clock);
  int64_t previous = -1;
  for (int i = 0; i < 4096; ++i) {
    int64_t id = SnowFlake::NextId();
    ASSERT_EQ(id, IdOf(3, i));
    ASSERT_GT(id, previous);
    previous = id;
  }
  EXPECT_EQ(SnowFlake::NextId(), IdOf(4, 0));
  EXPECT_EQ(clock.reads(), 4096 + 4);
}

TEST_F(SnowFlakeTest, ExhaustionAfterTheClockWentBackWaitsUntilItPassesTheLastStamp) {
  std::vector<int64_t> stamps = {20};
  stamps.insert(stamps.end(), 4095, 15);  // behind: ids go on from 20
  // The next id reads 18 and has to wait; 20 is the exhausted millisecond itself, so only 21 ends
  // the wait.
  stamps.insert(stamps.end(), {18, 20, 21});
  ScriptedClock clock(stamps);
  Use(clock);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(SnowFlake::NextId(), IdOf(20, i));
  EXPECT_EQ(SnowFlake::NextId(), IdOf(21, 0));
}
