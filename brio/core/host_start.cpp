/*
 * Resolves a package into its data and resources folders, then sets up the process-wide engine
 * state from them. StartHost first settles the folders, with explicit options overriding the
 * package's, and creates the persistent folder. Only then does it hand the paths to Application,
 * start PathKit and configure logging, so its own checks throw before any engine setting changes.
 */
#include <brio/core/host_start.h>

#include <system_error>

#include <brio/core/path_kit.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/log.h>

namespace brio {
namespace fs = std::filesystem;
namespace {

constexpr const char* kBundles = "AB";

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsDirectory(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder, error);
}

}  // namespace

PackageFolders FindPackageFolders(const fs::path& folder) {
  if (!IsDirectory(folder)) throw Error(folder.string() + ": the package folder does not exist");
  fs::path clean = folder.lexically_normal();
  // "build/content/" has an empty filename and becomes "build/content"; without this the
  // StreamingAssets name test below would miss a path ending in a separator.
  if (clean.filename().empty()) clean = clean.parent_path();  // a trailing separator
  auto resourcesIn = [](const fs::path& parent) { return IsDirectory(parent / "Resources") ? parent / "Resources" : fs::path(); };
  // The outer folder is tried first, so a folder holding both StreamingAssets/AB and its own AB
  // resolves to the inner one.
  if (IsDirectory(clean / "StreamingAssets" / kBundles)) return {clean / "StreamingAssets", resourcesIn(clean)};
  if (IsDirectory(clean / kBundles)) {
    // brio-build's layout: the resources sit beside StreamingAssets.
    return {clean, clean.filename() == "StreamingAssets" ? resourcesIn(clean.parent_path()) : fs::path()};
  }
  throw Error(folder.string() + ": not a package folder: give the folder brio-build wrote (--out, holding "
              "StreamingAssets/AB and Resources) or its StreamingAssets folder (holding AB)");
}

PackageFolders StartHost(const HostOptions& options) {
  PackageFolders folders;
  // A package that is given must be valid even when both folders are overridden below.
  if (!options.package.empty()) folders = FindPackageFolders(options.package);
  if (!options.streamingAssets.empty()) folders.streamingAssets = options.streamingAssets;
  if (!options.resources.empty()) folders.resources = options.resources;
  if (options.persistentData.empty()) {
    throw Error("StartHost: no persistent data folder given (HostOptions::persistentData): the writable folder "
                "for the content cache and Log.log");
  }
  std::error_code failure;
  // A folder that already exists is not a failure.
  fs::create_directories(options.persistentData, failure);
  if (failure) {
    throw Error("StartHost: the persistent data folder " + options.persistentData.string() +
                " could not be created: " + failure.message() + "; give a writable folder");
  }
  engine::Application::set_persistentDataPath(options.persistentData.string());
  engine::Application::set_streamingAssetsPath(folders.streamingAssets.string());
  engine::Application::set_resourcesPath(folders.resources.string());
  PathKit::Startup();
  engine::EngineLog::SetConsoleLevel(options.consoleLevel);
  engine::EngineLog::SetConsoleEcho(options.consoleEcho);
  // SysLogger writes Log.log into the persistent folder, so it starts after that folder exists and
  // its path is set.
  if (options.logFile) SysLogger::Initialize();
  return folders;
}

}  // namespace brio
