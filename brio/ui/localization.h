#pragma once
// Localization: user-visible texts by table ("type") and key. Each table
// is a text file "<type>.txt" in the folder of the current language
// (`root`, an asset path; by default "Assets/Content/Languages/ZH"), in the
// format of ByteReader. A table is loaded through the asset system when it
// is first asked for and kept until the language changes; a missing table
// is kept as empty until then. SetLang switches the folder, drops every
// table and runs onLocalize, through which every localized text component
// (LocalizeText, LocalizeTextPro) fills itself in again at once.
//
// Texts are UTF-8 throughout. Main thread only.
#include <any>
#include <span>
#include <string>
#include <unordered_map>

#include <brio/engine/ui/ui_event.h>
#include <brio/ui/byte_reader.h>

namespace brio {

class Localization {
 public:
  static constexpr const char* kDefaultRoot = "Assets/Content/Languages/ZH";

  static const std::string& root();
  // The tables loaded so far, by name.
  static const std::unordered_map<std::string, ByteReader::Dictionary>& name2lang();
  // Run after every language change.
  static engine::UIEvent<>& onLocalize();

  static void SetLang(const std::string& path);
  // The text, or "" when the table or the key is missing.
  static std::string Get(const std::string& type, const std::string& key);
  // The text used as a composite format (brio/core/composite_format.h) with
  // `args`. A text that does not fit its arguments is reported and returned
  // as it stands.
  static std::string Format(const std::string& type, const std::string& key, std::span<const std::any> args);
};

}  // namespace brio
