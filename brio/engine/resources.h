#pragma once
// Built-in resources: templates and other files shipped with the
// application in Application::resourcesPath(), addressed by their path
// below that folder without extension ("Core/SysAsset" is
// <resourcesPath>/Core/SysAsset.tmpl).
//
// Parsed templates are kept, so each file is read once per process (until
// ClearCache); a path whose file is missing is looked up again on the next
// call. Paths must stay inside the folder: absolute paths, empty paths and
// ".." segments are refused as missing.
#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <brio/engine/template.h>

namespace brio::engine {

class Resources {
 public:
  // The template at `path`; null when there is no such file. brio::Error
  // when the file exists but is not a valid template (or cannot be read).
  static std::shared_ptr<const Template> LoadTemplate(std::string_view path);

  // The file at `path` whatever its extension (a template first, else the
  // first file of that name in name order); nullopt when there is none.
  static std::optional<std::filesystem::path> Find(std::string_view path);
  // The bytes of that file; nullopt when there is none.
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);

  // Forgets every parsed template (a test or a content reload).
  static void ClearCache();
};

}  // namespace brio::engine
