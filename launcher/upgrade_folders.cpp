/*
 * Builds the paths of the upgrade's "AB" folders: cached files lie under the persistent data path,
 * while packaged ones under the streaming assets path are given as file URLs.
 */
#include "launcher/upgrade_folders.h"

#include "core/path_kit.h"
#include "engine/application.h"
#include "engine/http/file_url.h"
#include "launcher/path_join.h"

namespace brio::upgrade {

std::string CacheFolder() { return JoinPath(PathKit::persistentDataPath(), "AB"); }

std::string CacheFile(const std::string& name) { return JoinPath(CacheFolder(), name); }

std::string PackageUrl(const std::string& name) {
  return engine::FileUrl(JoinPath(JoinPath(engine::Application::streamingAssetsPath(), "AB"), name));
}

}  // namespace brio::upgrade
