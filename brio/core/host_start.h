#pragma once
// Starting the engine from a game's own host program or tool (a level
// checker, a server-side simulation, a test runner of its own): what the
// player does before its first frame.
//
//   #include <brio/brio.h>
//
//   int main() {
//     brio::StartHost({.persistentData = "build/run", .package = "build/content", .consoleEcho = true});
//     MyGameService::Instance();                     // services clone the package's templates
//     brio::engine::Engine::Run({.frames = 600});    // or step frames yourself; Run ends with NotifyQuit
//   }
//
// A package is what brio-build wrote: OUT/StreamingAssets/AB (the bundles),
// OUT/Resources (the built-in resources, the framework's among them).
#include <filesystem>

#include <brio/engine/log.h>

namespace brio {

// The two folders of a package.
struct PackageFolders {
  std::filesystem::path streamingAssets;  // the packaged data folder, holding "AB"
  std::filesystem::path resources;        // the built-in resources; empty when the package has none
};

// The folders of `folder`: brio-build's OUT (holding StreamingAssets/AB),
// or its StreamingAssets folder (holding AB; the resources are then the
// Resources folder beside it, if there is one). brio::Error naming the
// folder and what a package folder holds otherwise.
PackageFolders FindPackageFolders(const std::filesystem::path& folder);

// Give what is needed by designation, in this order:
// {.persistentData = ..., .package = ..., .consoleEcho = true}.
struct HostOptions {
  // The writable data folder (the content cache, "Log.log"); made if
  // missing. Required.
  std::filesystem::path persistentData{};
  // A package folder (see FindPackageFolders); sets both folders below
  // unless they are given themselves.
  std::filesystem::path package{};
  // Mirror the engine log on standard error: messages of consoleLevel and
  // more severe (everything by default; Warning: warnings and errors).
  bool consoleEcho = false;
  engine::LogType consoleLevel = engine::LogType::Log;
  // Start SysLogger, which writes the log to persistentData/Log.log.
  bool logFile = true;
  std::filesystem::path streamingAssets{};  // the packaged data folder (holding "AB")
  std::filesystem::path resources{};        // the built-in resources folder
};

// Sets the application's folders, makes the persistent one, turns the
// console echo on or off and starts the logger; returns the folders used.
// brio::Error saying what is wrong and what to do (no persistent folder
// given, one that cannot be made, a package folder that is not one) before
// anything is changed. End with engine::Engine::NotifyQuit() (Engine::Run
// does it), which writes out the log file.
PackageFolders StartHost(const HostOptions& options);

}  // namespace brio
