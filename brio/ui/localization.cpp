/*
 * Keeps the language folder, the loaded tables and the change event in one shared state. Get loads
 * a table on first use and answers later lookups from the map, and Format fills arguments into
 * what Get returns.
 */
#include <brio/ui/localization.h>

#include <exception>

#include <brio/assets/sys_asset.h>
#include <brio/core/composite_format.h>
#include <brio/core/log.h>
#include <brio/engine/content/text_file.h>

namespace brio {
namespace {

struct State {
  std::string root = Localization::kDefaultRoot;
  std::unordered_map<std::string, ByteReader::Dictionary> name2lang;
  engine::UIEvent<> onLocalize;
};

// The state is built on the first call, so code that runs during static initialization can use it
// as well.
State& Shared() {
  static State state;
  return state;
}

ByteReader::Dictionary LoadTable(const std::string& path) {
  AssetWrapper* handle = SysAsset::Instance()->LoadAsset(path);
  auto* file = handle != nullptr ? handle->Require<engine::TextFile>() : nullptr;
  if (file == nullptr) return {};
  return ByteReader(*file).ReadDictionary(path);
}

}  // namespace

const std::string& Localization::root() { return Shared().root; }

const std::unordered_map<std::string, ByteReader::Dictionary>& Localization::name2lang() { return Shared().name2lang; }

engine::UIEvent<>& Localization::onLocalize() { return Shared().onLocalize; }

void Localization::SetLang(const std::string& path) {
  Shared().root = path;
  // Folder and tables must change before the event, because listeners call Get from inside it and
  // would otherwise be given the old texts.
  Shared().name2lang.clear();
  Shared().onLocalize.Invoke();
}

std::string Localization::Get(const std::string& type, const std::string& key) {
  auto& tables = Shared().name2lang;
  auto table = tables.find(type);
  // An empty table from a failed load is stored as well, so later keys of that type don't try the
  // load again.
  if (table == tables.end()) table = tables.emplace(type, LoadTable(Shared().root + "/" + type + ".txt")).first;
  auto text = table->second.find(key);
  return text != table->second.end() ? text->second : std::string();
}

std::string Localization::Format(const std::string& type, const std::string& key, std::span<const std::any> args) {
  std::string text = Get(type, key);
  try {
    return CompositeFormat(text, args);
  } catch (const std::exception& error) {
    Log::Error("Localization", type, key, ":", error.what());
    return text;
  }
}

}  // namespace brio
