/*
 * Holds the list of bundles with their dependencies, and converts it from and to JSON. Parse
 * checks the shape of the JSON and passes the entries to the constructor, which checks the names,
 * so a manifest built in code obeys the same rules as a parsed one. byName_ maps a name to an
 * index into entries_; no method here changes either after construction, so the indices stay
 * valid.
 */
#include <brio/engine/content/bundle_manifest.h>

#include <nlohmann/json.hpp>

#include <unordered_set>

#include <brio/engine/error.h>

namespace brio::engine {

BundleManifest::BundleManifest(std::vector<Entry> entries)
    : Asset(std::string(AssetName), AssetKind::Manifest), entries_(std::move(entries)) {
  // Indexes the names before looking at dependencies, so an entry may depend on a bundle that is
  // listed after it.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name.empty()) throw Error("manifest lists a bundle without a name");
    if (!byName_.emplace(entries_[i].name, i).second) throw Error("manifest lists bundle " + entries_[i].name + " twice");
  }
  for (const Entry& entry : entries_) {
    // A fresh set for each entry: two bundles may share a dependency, but one may not list it
    // twice.
    std::unordered_set<std::string_view> seen;
    for (const std::string& dependency : entry.dependencies) {
      if (dependency == entry.name) throw Error("manifest bundle " + entry.name + " depends on itself");
      if (!byName_.contains(dependency)) {
        throw Error("manifest bundle " + entry.name + " depends on unknown bundle " + dependency);
      }
      if (!seen.insert(dependency).second) {
        throw Error("manifest bundle " + entry.name + " lists dependency " + dependency + " twice");
      }
    }
  }
}

std::shared_ptr<BundleManifest> BundleManifest::Parse(std::span<const uint8_t> json) {
  // The final false turns parse exceptions off; bad text comes back as a discarded value and can
  // be reported as an Error.
  nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) throw Error("manifest is not valid JSON");
  if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_array()) {
    throw Error("manifest has no \"bundles\" array");
  }
  std::vector<Entry> entries;
  for (const nlohmann::json& item : root["bundles"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
      throw Error("manifest entry without a \"name\" string");
    }
    Entry entry{item["name"].get<std::string>(), {}};
    // A missing key means no dependencies, while a key holding anything but an array is an error.
    if (item.contains("dependencies")) {
      const nlohmann::json& dependencies = item["dependencies"];
      if (!dependencies.is_array()) throw Error("manifest bundle " + entry.name + " has no \"dependencies\" array");
      for (const nlohmann::json& name : dependencies) {
        if (!name.is_string()) throw Error("manifest bundle " + entry.name + " lists a dependency that is no string");
        entry.dependencies.push_back(name.get<std::string>());
      }
    }
    entries.push_back(std::move(entry));
  }
  return std::make_shared<BundleManifest>(std::move(entries));
}

std::string BundleManifest::Serialize() const {
  // The ordered form writes keys as inserted, name before dependencies, instead of sorting them.
  nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
  for (const Entry& entry : entries_) {
    bundles.push_back({{"name", entry.name}, {"dependencies", entry.dependencies}});
  }
  return nlohmann::ordered_json{{"bundles", std::move(bundles)}}.dump();
}

std::vector<std::string> BundleManifest::bundleNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

std::vector<std::string> BundleManifest::DependenciesOf(const std::string& bundleName) const {
  auto found = byName_.find(bundleName);
  // The empty result for an unknown name looks the same as that of a bundle without dependencies.
  return found == byName_.end() ? std::vector<std::string>{} : entries_[found->second].dependencies;
}

}  // namespace brio::engine
