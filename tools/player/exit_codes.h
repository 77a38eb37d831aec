#pragma once
// What brio-player's exit code says (also in --help and the README).
namespace brio::player {

// The application quit by itself with 0 (the game code ended, or the
// launcher's box asked for a new package), or a --frames / --seconds limit
// came after the game code had taken over. Any other code the application
// quits with is passed on as it is.
inline constexpr int kExitOk = 0;
// The player could not set up: folders, the demo content, the server.
inline constexpr int kExitSetupFailed = 1;
// The command line was not understood.
inline constexpr int kExitUsage = 2;
// The boot stopped: the game code (or its entry) was missing or refused.
inline constexpr int kExitBootStopped = 3;
// A --frames / --seconds limit came before the game code took over (the
// server stayed away, a retry box stayed up, ...).
inline constexpr int kExitBootUnfinished = 4;
// Stopped by a signal: 128 + the signal's number (130 for Ctrl-C).
inline constexpr int kExitSignalBase = 128;

}  // namespace brio::player
