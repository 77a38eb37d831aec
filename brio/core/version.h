#pragma once
// Version: the version of a content build, as the package's and the content
// server's "version.txt" hold it (one JSON object).
#include <cstdint>
#include <string>
#include <string_view>

namespace brio {

struct Version {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
  int32_t build = 0;
  int64_t revision = 0;
  std::string time;  // free text stamp of the build

  // "[major.minor.patch][time][r:revision][b:build]"
  std::string ToString() const;

  // The six members in field order, without white space:
  // {"major":1,"minor":2,"patch":0,"build":12,"revision":345,"time":""}
  std::string ToJson() const;

  // Reads a JSON object (members in any order, absent ones left at their
  // defaults). On failure returns false, leaves `version` unchanged and puts
  // the reason in `error` (not JSON, not an object, a member of the wrong
  // type or out of range).
  static bool TryParse(std::string_view json, Version& version, std::string& error);

  bool operator==(const Version&) const = default;
};

}  // namespace brio
