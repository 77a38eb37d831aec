/*
 * Turns the record of built bundles into JSON and back, with a file that is absent or malformed
 * loading as an empty state instead of an error.
 */
#include "tools/build/build_state.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace brio::build {

BuildState BuildState::Load(const std::filesystem::path& file) {
  BuildState state;
  std::ifstream in(file);
  if (!in) return state;
  // With exceptions off, bad JSON gives a discarded value, which fails the is_object test below.
  nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_object()) return state;
  try {
    for (const auto& [name, item] : root["bundles"].items()) {
      if (!item.is_object()) continue;
      // An absent member takes the default; one of the wrong type throws, and the handler drops
      // the entries read so far too.
      BuiltBundle built{item.value("fingerprint", ""), item.value("hash", ""), item.value("size", int64_t{0})};
      state.bundles.emplace(name, built);
    }
  } catch (const nlohmann::json::exception&) {
    return {};  // a member of the wrong type: start afresh
  }
  return state;
}

std::string BuildState::Serialize() const {
  nlohmann::ordered_json bundles = nlohmann::ordered_json::object();
  for (const auto& [name, built] : this->bundles) {
    bundles[name] = {{"fingerprint", built.fingerprint}, {"hash", built.hash}, {"size", built.size}};
  }
  return nlohmann::ordered_json{{"format", 1}, {"bundles", std::move(bundles)}}.dump(2) + "\n";
}

}  // namespace brio::build
