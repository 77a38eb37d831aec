/*
 * Compares a stored mark with one of two engine clocks; changing timeScale after Mark mixes their
 * readings.
 */
#include <brio/core/time_elapsed.h>

#include <cmath>

#include <brio/engine/time.h>

namespace brio {

float TimeElapsed::Now() const {
  return timeScale ? engine::Time::time() : engine::Time::realtimeSinceStartup();
}

void TimeElapsed::Mark() { time = Now(); }

void TimeElapsed::Mark(float delay) { time = Now() + delay; }

float TimeElapsed::seconds() const { return Now() - time; }

// Floor rounds down, so -0.0005 s gives -1, not 0.
int32_t TimeElapsed::milliseconds() const { return static_cast<int32_t>(std::floor(seconds() * 1000.0f)); }

}  // namespace brio
