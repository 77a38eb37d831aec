#pragma once
// What the last build made: per bundle, a fingerprint of its content and
// the hash and size of the file written for it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace brio::build {

struct BuiltBundle {
  std::string fingerprint;
  std::string hash;
  int64_t size = 0;
};

struct BuildState {
  std::map<std::string, BuiltBundle> bundles;  // by full name

  // An absent or unreadable state file reads as an empty state: the build
  // then makes everything and the write-if-changed outputs stay untouched.
  static BuildState Load(const std::filesystem::path& file);
  std::string Serialize() const;
};

}  // namespace brio::build
