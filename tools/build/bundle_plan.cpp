/*
 * Turns a checked list of assets into bundles, one per directory. PlanBundles groups the assets,
 * records an edge for a reference that leaves its own directory, names the bundles, refuses name
 * clashes and mixed scene directories, then runs RejectCycles before it follows the edges to
 * collect indirect dependencies. The asset and check lists are parallel, so an index into one is
 * an index into the other. CheckResourceReferences applies the same existence test to built-in
 * resources, which take no part in the edges.
 */
#include "tools/build/bundle_plan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <brio/assets/bundle_naming.h>
#include <brio/core/text_case.h>
#include <brio/engine/error.h>

namespace brio::build {
namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Takes the last path part; without a slash rfind gives npos, and npos + 1 wraps to 0, the whole
// string. Characters outside a-z, 0-9, '-' and '_' become '-', so "Assets/Content/My Art" gives
// "my-art".
std::string SuffixOf(const std::string& directory) {
  std::string last = ToLowerText(directory.substr(directory.rfind('/') + 1)), suffix;
  for (char c : last) suffix += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ? c : '-';
  return suffix;
}

std::string FullName(const std::string& directory, bool suffixed) {
  std::string hashed = BundleNaming::ComputePathHash(directory + "/");
  if (!suffixed) return hashed;
  // Cuts the extension off by its length and puts it back after the suffix, which relies on
  // ComputePathHash ending its result with ABExt.
  return hashed.substr(0, hashed.size() - BundleNaming::ABExt.size()) + "_" + SuffixOf(directory) +
         std::string(BundleNaming::ABExt);
}

// A resource may be named with or without its extension: "Core/Logo.png" answers to
// "Core/Logo.png" and "Core/Logo", but not to "Core/Lo".
bool IsResource(const std::vector<SourceFile>& resources, const std::string& path) {
  return std::any_of(resources.begin(), resources.end(), [&](const SourceFile& resource) {
    if (resource.path == path) return true;
    size_t dot = resource.path.rfind('.');
    return dot != std::string::npos && resource.path.compare(0, dot, path) == 0 && dot == path.size();
  });
}

// Depth-first search for a cycle; fails naming its directories and the
// files whose references close it.
void RejectCycles(const std::map<std::string, std::map<std::string, std::string>>& edges) {
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::vector<std::pair<std::string, std::string>> path;  // directory, and the file referring onwards from it
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.emplace_back(node, "");
    auto out = edges.find(node);
    if (out != edges.end()) {
      for (const auto& edge : out->second) {
        const std::string& next = edge.first;  // a plain reference: lambdas below may capture it
        path.back().second = edge.second;
        // Meeting a directory that is still on the current path closes a cycle. With A -> B -> A
        // the path holds A and B when A comes up again, so the message reads "A -> B -> A" and
        // lists the referring file in A, then the one in B.
        if (state[next] == 1) {
          std::string cycle, files;
          // The search may have entered the cycle from outside it, so the steps before the
          // repeated directory are left out.
          auto start = std::find_if(path.begin(), path.end(), [&](const auto& step) { return step.first == next; });
          for (auto it = start; it != path.end(); ++it) {
            cycle += it->first + " -> ";
            files += (it == start ? "" : ", ") + it->second;
          }
          throw Error(start->second + ": bundles would depend on each other in a cycle: " + cycle + next +
                      " (through " + files + ")");
        }
        if (state[next] == 0) visit(next);
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& entry : edges) {
    if (state[entry.first] == 0) visit(entry.first);
  }
}

}  // namespace

std::vector<PlannedBundle> PlanBundles(const BundlePlanInput& input) {
  std::map<std::string, size_t> byPath;
  for (size_t i = 0; i < input.assets.size(); ++i) byPath.emplace(input.assets[i].path, i);

  std::map<std::string, PlannedBundle> byDirectory;
  std::map<std::string, std::map<std::string, std::string>> edges;  // directory -> directory -> referring file
  for (size_t i = 0; i < input.assets.size(); ++i) {
    const SourceFile& asset = input.assets[i];
    std::string directory = DirectoryOf(asset.path);
    PlannedBundle& bundle = byDirectory[directory];
    bundle.directory = directory;
    bundle.assets.push_back(i);
    edges[directory];
    for (const std::string& reference : input.checked[i].references) {
      auto target = byPath.find(reference);
      if (target == byPath.end()) {
        // A resource is a valid target but adds no edge, because it lies in no bundle that could
        // be depended on.
        if (IsResource(input.resources, reference)) continue;
        throw Error(asset.file.string() + ": refers to missing asset \"" + reference + "\"");
      }
      std::string targetDirectory = DirectoryOf(reference);
      // emplace keeps the first file that refers to a given directory, and that is the file a
      // cycle message names.
      if (targetDirectory != directory) edges[directory].emplace(targetDirectory, asset.file.string());
    }
  }

  std::map<std::string, std::string> directoryOfName;
  for (auto& [directory, bundle] : byDirectory) {
    bundle.name = FullName(directory, input.suffixedNames);
    // Clashes are judged by HashKeyOf and not by the full name, so it is the key that must be
    // unique.
    auto [it, fresh] = directoryOfName.emplace(BundleNaming::HashKeyOf(bundle.name), directory);
    if (!fresh) {
      throw Error(input.assets[bundle.assets.front()].file.string() + ": directories \"" + it->second + "\" and \"" +
                  directory + "\" would share the bundle " + bundle.name);
    }
    // The first asset decides what the directory holds. front() is valid because an entry in
    // byDirectory is made together with its first asset.
    bool scenes = input.assets[bundle.assets.front()].kind == engine::AssetKind::Scene;
    for (size_t index : bundle.assets) {
      if ((input.assets[index].kind == engine::AssetKind::Scene) != scenes) {
        throw Error(input.assets[index].file.string() + ": directory \"" + directory +
                    "\" mixes scenes with other assets; a scene bundle holds scenes only");
      }
    }
  }
  // Must come before the dependencies are collected: in a cycle a bundle would end up in its own
  // dependency list.
  RejectCycles(edges);

  std::vector<PlannedBundle> bundles;
  for (auto& [directory, bundle] : byDirectory) {
    // The set is both the visited mark and the sorted result. If A refers to B and C, and B to C,
    // then A gets B and C once each, in name order.
    std::set<std::string> all;
    std::vector<std::string> pending(1, directory);
    while (!pending.empty()) {
      std::string next = pending.back();
      pending.pop_back();
      for (const auto& edge : edges[next]) {
        if (all.insert(byDirectory[edge.first].name).second) pending.push_back(edge.first);
      }
    }
    bundle.dependencies.assign(all.begin(), all.end());
  }
  // Moving waits until the loop above is done, since that loop reads the names of other bundles
  // from byDirectory.
  for (auto& entry : byDirectory) bundles.push_back(std::move(entry.second));
  std::sort(bundles.begin(), bundles.end(), [](const PlannedBundle& a, const PlannedBundle& b) { return a.name < b.name; });
  return bundles;
}

void CheckResourceReferences(const BundlePlanInput& input, const std::vector<CheckedAsset>& resourceChecks) {
  std::set<std::string> paths;
  for (const SourceFile& asset : input.assets) paths.insert(asset.path);
  for (size_t i = 0; i < input.resources.size(); ++i) {
    for (const std::string& reference : resourceChecks[i].references) {
      if (!paths.contains(reference) && !IsResource(input.resources, reference)) {
        throw Error(input.resources[i].file.string() + ": refers to missing asset \"" + reference + "\"");
      }
    }
  }
}

}  // namespace brio::build
