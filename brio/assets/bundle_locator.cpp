/*
 * Picks the path of a bundle file by testing only the persistent folder and falling back to the
 * packaged one.
 */
#include <brio/assets/bundle_locator.h>

#include <filesystem>
#include <system_error>

#include <brio/engine/application.h>

namespace brio {

std::string BundleLocator::Locate(std::string_view fullName, const std::string& persistentDataPath,
                                  const std::string& packagedDataPath) {
  namespace fs = std::filesystem;
  fs::path persistent = fs::path(persistentDataPath) / FolderName / fullName;
  std::error_code error;
  // With the error code overload, a failed query counts as "no file" instead of throwing, and a
  // directory of that name is rejected too.
  if (fs::is_regular_file(persistent, error)) return persistent.string();
  return (fs::path(packagedDataPath) / FolderName / fullName).string();
}

std::string BundleLocator::Locate(std::string_view fullName) {
  return Locate(fullName, engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath());
}

}  // namespace brio
