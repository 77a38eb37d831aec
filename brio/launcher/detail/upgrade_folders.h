#pragma once
// The "AB" folders of the hot update: the local cache under the persistent
// data folder and the package's read-only copy under the streaming assets.
#include <string>

namespace brio::upgrade {

// <persistent data>/AB, and a file in it.
std::string CacheFolder();
std::string CacheFile(const std::string& name);
// The address of a file of <streaming assets>/AB, for a web request.
std::string PackageUrl(const std::string& name);

}  // namespace brio::upgrade
