#pragma once
// The framework's own built-in resources: the templates its services are
// cloned from (resources/ in Brio's source tree, share/brio/resources in an
// installed package). The content build adds them to every package, so that
// a game's content holds only what it changes.
#include <filesystem>
#include <vector>

#include "tools/build/content_build.h"
#include "tools/build/content_source.h"

namespace brio::build {

// Where they are for a tool whose executable is `executable`: beside an
// installed tool (<prefix>/bin/x finds <prefix>/share/brio/resources), or,
// for a tool of Brio's own build tree, the source tree's folder. brio::Error
// saying where it looked when neither holds them.
std::filesystem::path FrameworkResourcesFor(const std::filesystem::path& executable);
// The same for the running program.
std::filesystem::path FrameworkResources();

// Adds every resource under `folder` that the content does not override (a
// resource of the same path without extension, letter case ignored) to
// `content.resources`, keeping them in path order. Returns, in path order,
// each framework resource with whether the content's own took its place.
// brio::Error when `folder` is not a folder.
std::vector<BuildReport::Resource> AddFrameworkResources(const std::filesystem::path& folder, ContentSource& content);

}  // namespace brio::build
