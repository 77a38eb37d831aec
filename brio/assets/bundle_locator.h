#pragma once
// Where a bundle file is opened from: a downloaded copy in the persistent
// data folder wins over the one shipped in the package.
#include <string>
#include <string_view>

namespace brio {

class BundleLocator {
 public:
  // Name of the sub-folder, in both data folders, that holds the bundles
  // and the update files.
  static constexpr std::string_view FolderName = "AB";

  // persistent/AB/<fullName> when that file exists, else packaged/AB/<fullName>
  // (not tested: opening it reports a missing file).
  static std::string Locate(std::string_view fullName, const std::string& persistentDataPath,
                            const std::string& packagedDataPath);
  // The same with the application's persistent and packaged data folders.
  static std::string Locate(std::string_view fullName);
};

}  // namespace brio
