/*
 * Holds one process-wide set of shader properties and keyword switches, with no lock around it.
 * Keyword names are turned into ids first, and the ids index a vector of flags that grows on
 * demand. A version number lets callers notice keyword changes without comparing flags.
 */
#include <brio/engine/render/shader_globals.h>

#include <brio/engine/render/shader_ids.h>

namespace brio::engine {
namespace {

struct Globals {
  ShaderProperties properties;
  std::vector<bool> keywords;  // by keyword id
  uint64_t keywordVersion = 0;
};

Globals& TheGlobals() {
  static Globals globals;
  return globals;
}

// Negative ids are ignored. Switching off an id past the end does nothing, since it already counts
// as off. The version moves only when a flag really flips.
void SetKeyword(int32_t id, bool on) {
  Globals& g = TheGlobals();
  if (id < 0) return;
  auto index = static_cast<size_t>(id);
  if (index >= g.keywords.size()) {
    if (!on) return;
    g.keywords.resize(index + 1, false);
  }
  if (g.keywords[index] == on) return;
  g.keywords[index] = on;
  ++g.keywordVersion;
}

}  // namespace

ShaderProperties& ShaderGlobals::properties() { return TheGlobals().properties; }
void ShaderGlobals::EnableKeyword(int32_t keywordId) { SetKeyword(keywordId, true); }
void ShaderGlobals::DisableKeyword(int32_t keywordId) { SetKeyword(keywordId, false); }
void ShaderGlobals::EnableKeyword(std::string_view keyword) { SetKeyword(ShaderKeyword::ToId(keyword), true); }
void ShaderGlobals::DisableKeyword(std::string_view keyword) { SetKeyword(ShaderKeyword::ToId(keyword), false); }
bool ShaderGlobals::IsKeywordEnabled(std::string_view keyword) { return IsKeywordEnabled(ShaderKeyword::ToId(keyword)); }
bool ShaderGlobals::IsKeywordEnabled(int32_t id) {
  const auto& keywords = TheGlobals().keywords;
  return id >= 0 && static_cast<size_t>(id) < keywords.size() && keywords[static_cast<size_t>(id)];
}
uint64_t ShaderGlobals::keywordVersion() { return TheGlobals().keywordVersion; }
void ShaderGlobals::Reset() {
  Globals& g = TheGlobals();
  g.properties.Clear();
  g.keywords.clear();
  // Counts on instead of returning to 0, so a version remembered from before cannot match a later
  // one.
  ++g.keywordVersion;
}


}  // namespace brio::engine
