#pragma once
// How asset paths become bundle names, and the fixed names and sizes of the
// bundle files. These are the asset service's own constants and rules; the
// content build uses the same ones, so that what it writes is what the
// runtime looks for.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brio {

class BundleNaming {
 public:
  // Extension of every content bundle name.
  static constexpr std::string_view ABExt = ".ab";
  // File name of the manifest bundle; it is never hashed.
  static constexpr std::string_view ABManifest = "ABManifest.abmanifest";
  // Bytes at the start of every bundle file that precede the bundle data.
  static constexpr uint32_t ABPadding = 64;

  // The hashed bundle name of an asset path: the MD5 (32 lower-case hex
  // digits) of the lower-cased directory part, '\' turned into '/', plus
  // ABExt. Only '/' separates the directory from the file name; a path
  // without '/' hashes the empty directory.
  static std::string ComputePathHash(std::string_view path);

  // The hashed name under which a full bundle name is found: the text before
  // its first '_' plus ABExt, or the name itself when it has no '_' or one at
  // the very start.
  static std::string HashKeyOf(std::string_view fullName);
};

// From hashed bundle names to the full names the manifest lists (with their
// build suffixes): the service's `hash2name`.
class BundleNameMap {
 public:
  // Forgets every entry and fills the map from `fullNames` in order; a later
  // name with the same key replaces an earlier one.
  void Rebuild(const std::vector<std::string>& fullNames);
  // The full bundle name of an asset path: the listed name for its hash, or
  // the hashed name itself when none is listed.
  std::string ToBundleName(std::string_view path) const;
  const std::unordered_map<std::string, std::string>& entries() const { return hash2name_; }

 private:
  std::unordered_map<std::string, std::string> hash2name_;
};

}  // namespace brio
