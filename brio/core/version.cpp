/*
 * Registers the version's members for reflection and converts versions to log text and to and from
 * JSON.
 */
#include <brio/core/version.h>

#include <fmt/format.h>

#include <brio/engine/error.h>
#include <brio/engine/json.h>
#include <brio/engine/reflect.h>

namespace brio {

namespace {

const auto reflectVersion = engine::Reflect<Version>("Version")
                                .Field("major", &Version::major)
                                .Field("minor", &Version::minor)
                                .Field("patch", &Version::patch)
                                .Field("build", &Version::build)
                                .Field("revision", &Version::revision)
                                .Field("time", &Version::time);

}  // namespace

std::string Version::ToString() const {
  // Revision comes before build here, unlike the field order: 1.2.0 with time "x", revision 345
  // and build 12 gives "[1.2.0][x][r:345][b:12]".
  return fmt::format("[{}.{}.{}][{}][r:{}][b:{}]", major, minor, patch, time, revision, build);
}

std::string Version::ToJson() const { return engine::Json::ToJson(*this); }

bool Version::TryParse(std::string_view json, Version& version, std::string& error) {
  try {
    // The assignment runs only after parsing has returned, so an Error thrown by FromJson leaves
    // the caller's version untouched.
    version = engine::Json::FromJson<Version>(json);
    return true;
  } catch (const Error& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace brio
