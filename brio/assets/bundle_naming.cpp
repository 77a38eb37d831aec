/*
 * Turns an asset path into a bundle name by hashing its directory and looking that key up among
 * the listed names, which are reduced to the same key form.
 */
#include <brio/assets/bundle_naming.h>

#include <algorithm>

#include <brio/core/string_extension.h>
#include <brio/core/text_case.h>

namespace brio {

std::string BundleNaming::ComputePathHash(std::string_view path) {
  size_t slash = path.rfind('/');
  // "UI/Icons/a.png" hashes "ui/icons", so all files directly in one folder share a bundle name.
  std::string directory = ToLowerText(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  std::replace(directory.begin(), directory.end(), '\\', '/');
  return StringExtension::ComputeHash(directory, "x2") + std::string(ABExt);
}

std::string BundleNaming::HashKeyOf(std::string_view fullName) {
  size_t underscore = fullName.find('_');
  // "ab12_v3.ab" becomes "ab12.ab"; a leading '_' would leave an empty key, so such a name stays
  // whole.
  if (underscore == std::string_view::npos || underscore < 1) return std::string(fullName);
  return std::string(fullName.substr(0, underscore)) + std::string(ABExt);
}

void BundleNameMap::Rebuild(const std::vector<std::string>& fullNames) {
  hash2name_.clear();
  for (const std::string& name : fullNames) hash2name_[BundleNaming::HashKeyOf(name)] = name;
}

std::string BundleNameMap::ToBundleName(std::string_view path) const {
  std::string hashed = BundleNaming::ComputePathHash(path);
  auto found = hash2name_.find(hashed);
  return found == hash2name_.end() ? hashed : found->second;
}

}  // namespace brio
