#pragma once
// Which bundles the content makes: one per directory of asset files, named
// by the path hash of the directory (optionally with "_" and the
// directory's own name lower-cased, e.g. "feb1…a2_core.ab"), depending on
// the bundles of every other directory that its templates, scenes and data
// assets refer to.
#include <string>
#include <vector>

#include "tools/build/asset_check.h"
#include "tools/build/content_source.h"

namespace brio::build {

struct PlannedBundle {
  std::string directory;                  // "Assets/Content/Core"
  std::string name;                       // the full bundle name
  std::vector<size_t> assets;             // indexes into the asset list, sorted by path
  std::vector<std::string> dependencies;  // full names of all direct and indirect dependencies, sorted
};

struct BundlePlanInput {
  const std::vector<SourceFile>& assets;
  const std::vector<CheckedAsset>& checked;  // one per asset
  const std::vector<SourceFile>& resources;
  bool suffixedNames = false;
};

// Sorted by bundle name. Fails with brio::Error naming the file for a
// reference to an asset that does not exist, a directory that mixes scenes
// with other assets, two directories with the same bundle name, and
// bundles that would depend on each other in a cycle (they could never be
// unloaded).
std::vector<PlannedBundle> PlanBundles(const BundlePlanInput& input);

// A reference from a built-in resource must name an asset or a resource too.
void CheckResourceReferences(const BundlePlanInput& input, const std::vector<CheckedAsset>& resourceChecks);

}  // namespace brio::build
