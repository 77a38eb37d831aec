/*
 * Places cached files in "AB" under the persistent data path, and addresses packaged files by URL
 * in "AB" under the streaming assets path.
 */
#include <brio/launcher/detail/upgrade_folders.h>

#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/http/file_url.h>
#include <brio/launcher/detail/path_join.h>

namespace brio::upgrade {

std::string CacheFolder() { return JoinPath(PathKit::persistentDataPath(), "AB"); }

std::string CacheFile(const std::string& name) { return JoinPath(CacheFolder(), name); }

std::string PackageUrl(const std::string& name) {
  return engine::FileUrl(JoinPath(JoinPath(engine::Application::streamingAssetsPath(), "AB"), name));
}

}  // namespace brio::upgrade
