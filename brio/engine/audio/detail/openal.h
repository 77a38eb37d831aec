#pragma once
// The engine's side of the open OpenAL Soft context: sources handed out to
// players and taken back, and the error check. Main thread only; not for use
// outside engine/audio.
#include <AL/al.h>

namespace brio::engine::detail {

// A free source of the open device (made when none is free); 0 without a
// device, or when the device has no more sources (logged once).
ALuint AcquireSource();
// Stops the source, detaches its buffer and keeps it for the next player.
void ReleaseSource(ALuint source);
// Logs the pending AL error, if any, naming the step; whether there was one.
bool CheckAl(const char* step);

}  // namespace brio::engine::detail
