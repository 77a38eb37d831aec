/*
 * Finds the built-in resources folder that belongs to a tool's executable and merges its files
 * into a content's resource list, where the content's own file wins. Both sides are matched by the
 * lower-case path without extension, so an override may have a different extension.
 */
#include "tools/build/framework_resources.h"

#include <algorithm>
#include <map>
#include <system_error>

#include <brio/core/text_case.h>
#include <brio/engine/error.h>

namespace brio::build {
namespace fs = std::filesystem;
namespace {

std::string LoadKey(const std::string& path) { return ToLowerText(fs::path(path).replace_extension().generic_string()); }

// Compares whole path components, so "/a/build2" is not inside "/a/build", which a plain text
// prefix test would accept.
bool Inside(const fs::path& file, const fs::path& folder) {
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

}  // namespace

fs::path FrameworkResourcesFor(const fs::path& executable) {
  std::error_code error;
  // Resolves links first: "/proc/self/exe" is itself a link, and its unresolved parent would be
  // "/proc/self".
  fs::path tool = fs::weakly_canonical(executable, error);
  fs::path installed = (tool.parent_path() / BRIO_RESOURCES_FROM_BIN).lexically_normal();
  if (fs::is_directory(installed, error)) return installed;
  if (Inside(tool, fs::weakly_canonical(BRIO_BUILD_TREE, error))) return BRIO_SOURCE_RESOURCES;
  throw Error("the framework's built-in resources are not at " + installed.string() +
              "; this Brio installation is incomplete: install it again (scripts/install PREFIX)");
}

fs::path FrameworkResources() { return FrameworkResourcesFor("/proc/self/exe"); }

std::vector<BuildReport::Resource> AddFrameworkResources(const fs::path& folder, ContentSource& content) {
  if (!fs::is_directory(folder)) {
    throw Error(folder.string() + ": the framework's built-in resources folder does not exist");
  }
  std::map<std::string, std::string> own;  // load key -> the content's path
  for (const SourceFile& resource : content.resources) own.emplace(LoadKey(resource.path), resource.path);
  std::vector<BuildReport::Resource> choices;
  for (SourceFile& resource : ScanResources(folder)) {
    bool overridden = own.contains(LoadKey(resource.path));
    // Recorded for overridden resources as well, and before the move below empties `resource`.
    choices.push_back({resource.path, overridden});
    if (!overridden) content.resources.push_back(std::move(resource));
  }
  // The additions were appended after the content's own entries, so path order has to be restored.
  std::sort(content.resources.begin(), content.resources.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return choices;
}

}  // namespace brio::build
