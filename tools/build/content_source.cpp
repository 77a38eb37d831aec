/*
 * Walks a content folder and turns it into path-sorted lists of files with their kinds, stopping
 * at the first file the build could not name or load unambiguously. Both scans share one directory
 * walk, which checks names for letter-case collisions and portability and looks up kinds in one
 * extension table; resources then get a further check on their paths without extension. Problems
 * that stop the build are thrown as Error, while doubtful names only become warnings.
 */
#include "tools/build/content_source.h"

#include <algorithm>
#include <array>
#include <map>

#include <brio/core/text_case.h>
#include <brio/engine/error.h>

namespace brio::build {
namespace fs = std::filesystem;
namespace {

using engine::AssetKind;

// Keys are lower case and keep the leading dot, as fs::path::extension() returns it, so callers
// must lower the extension before a lookup.
const std::map<std::string, AssetKind>& Kinds() {
  static const std::map<std::string, AssetKind> kinds = {
      {".tmpl", AssetKind::Template}, {".scene", AssetKind::Scene}, {".asset", AssetKind::Data},
      {".bytes", AssetKind::Bytes},   {".txt", AssetKind::Text},    {".json", AssetKind::Text},
      {".xml", AssetKind::Text},      {".csv", AssetKind::Text},    {".yaml", AssetKind::Text},
      {".yml", AssetKind::Text},      {".md", AssetKind::Text},     {".html", AssetKind::Text},
      {".pem", AssetKind::Text},
      {".png", AssetKind::Texture},   {".jpg", AssetKind::Texture}, {".jpeg", AssetKind::Texture},
      {".wav", AssetKind::Sound},     {".ogg", AssetKind::Sound},     {".shader", AssetKind::Shader},
  };
  return kinds;
}

// Every regular file under `root`, skipping dot-names, with its path
// relative to `base` in '/' form, in sorted order; names that are not
// portable go to `warnings`.
std::vector<SourceFile> ListFiles(const fs::path& root, const fs::path& base, std::vector<std::string>& warnings) {
  std::vector<SourceFile> files;
  // Folders claim their paths too, so "Assets/UI" and "Assets/ui" already collide even when no
  // file inside them does.
  std::map<std::string, std::string> byLowerPath;  // for case collisions of files and directories
  auto claim = [&](const std::string& path, const fs::path& where) {
    auto [it, fresh] = byLowerPath.emplace(ToLowerText(path), path);
    if (!fresh && it->second != path) {
      throw Error(where.string() + ": \"" + path + "\" and \"" + it->second +
                  "\" differ only in letter case; they would collide");
    }
  };
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& file = it->path();
    // Skipped before any check, so hidden names cause neither collisions nor warnings. Without
    // disable_recursion_pending() the walk would still descend into a hidden folder after the
    // continue.
    if (file.filename().string().starts_with('.')) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // Relative to `base`, not `root`: asset paths keep their "Assets/" prefix, while resource
    // paths start inside Resources/.
    std::string path = file.lexically_relative(base).generic_string();
    claim(path, file);
    if (std::string why = NonPortableName(file.filename().string()); !why.empty()) {
      warnings.push_back(file.string() + ": the " + (it->is_directory() ? "folder" : "file") + " name \"" +
                         file.filename().string() + "\" " + why +
                         "; other systems may refuse or change it (letters, digits, '_', '-' and '.' are safe)");
    }
    // Folders have been claimed and their names checked by now; they give no entry of their own.
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) throw Error(file.string() + ": not a regular file");
    std::optional<engine::AssetKind> kind = KindOfFile(file.filename().string());
    if (!kind) {
      throw Error(file.string() + ": unknown asset kind \"" + file.extension().string() + "\"; the known kinds are " +
                  KnownKinds());
    }
    files.push_back({path, file, *kind});
  }
  // Directory iteration has no specified order, so sorting is what makes the list the same on
  // every machine.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

// Resources are loaded by their path without extension, so two files that
// differ only in extension (or letter case) would shadow each other.
void RejectShadowedResources(const std::vector<SourceFile>& resources) {
  std::map<std::string, const SourceFile*> byStem;
  for (const SourceFile& resource : resources) {
    // Only the last extension goes: "Core/Icon.png" and "Core/icon.txt" both give "core/icon" and
    // are refused, while "a.b.tmpl" keeps "a.b".
    std::string stem = ToLowerText(fs::path(resource.path).replace_extension().generic_string());
    auto [it, fresh] = byStem.emplace(stem, &resource);
    if (!fresh) {
      throw Error(resource.file.string() + ": resources \"" + it->second->path + "\" and \"" + resource.path +
                  "\" would both load as \"" + fs::path(resource.path).replace_extension().generic_string() + "\"");
    }
  }
}

}  // namespace

std::optional<engine::AssetKind> KindOfFile(const std::string& fileName) {
  // The last extension decides, so "a.tmpl.txt" is text; a name without an extension looks up ""
  // and finds nothing.
  auto found = Kinds().find(ToLowerText(fs::path(fileName).extension().string()));
  if (found == Kinds().end()) return std::nullopt;
  return found->second;
}

std::string KnownKinds() {
  // In the order of the kinds, each with its extensions.
  std::map<int, std::string> byKind;
  // Keying by the enum's number orders the groups, and the sorted table orders the extensions
  // within one, as in ".jpeg .jpg .png".
  for (const auto& [extension, kind] : Kinds()) {
    std::string& list = byKind[static_cast<int>(kind)];
    list += (list.empty() ? "" : " ") + extension;
  }
  std::string text;
  for (const auto& [kind, extensions] : byKind) {
    text += (text.empty() ? "" : ", ") + extensions + " (" +
            std::string(engine::AssetKindName(static_cast<AssetKind>(kind))) + ")";
  }
  return text;
}

std::string NonPortableName(const std::string& name) {
  static constexpr std::string_view kReserved = "<>:\"\\|?*";
  // The byte must be unsigned: where char is signed, bytes from 0x80 up would be negative and be
  // reported as control characters.
  for (unsigned char c : name) {
    if (c == ' ') return "holds a space";
    if (c < 0x20 || c == 0x7f) return "holds a control character";
    if (c >= 0x80) return "holds characters outside ASCII, which file systems store in different forms";
    if (kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
      return std::string("holds '") + static_cast<char>(c) + "', which some file systems refuse";
    }
  }
  if (name.ends_with('.')) return "ends in '.', which some file systems drop";
  // Device names that one widespread system refuses as file names, with any extension.
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  // Cut at the first dot, so "NUL.tar.txt" gives "nul" and is reported. "COM1.txt" is too, but
  // "com10" and "com0" are not.
  std::string stem = ToLowerText(name.substr(0, name.find('.')));
  bool device = std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end() ||
                (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9');
  if (device) return "is a device name that some systems reserve";
  return "";
}

ContentSource ScanContent(const fs::path& source) {
  if (!fs::exists(source)) throw Error(source.string() + ": the content folder does not exist");
  if (!fs::is_directory(source)) throw Error(source.string() + ": the content folder is not a folder");
  if (!fs::is_directory(source / "Assets")) {
    throw Error(source.string() + ": no \"Assets\" folder in the content folder (a content folder holds Assets/ "
                "for the bundles and, if the game has any, Resources/ for its built-in resources)");
  }
  ContentSource content;
  content.assets = ListFiles(source / "Assets", source, content.warnings);
  // Resources/ is optional. Its walk has its own collision map, so assets and resources are never
  // compared with each other.
  if (fs::is_directory(source / "Resources")) {
    content.resources = ListFiles(source / "Resources", source / "Resources", content.warnings);
  }
  RejectShadowedResources(content.resources);
  return content;
}

std::vector<SourceFile> ScanResources(const fs::path& folder) {
  // Dropped on return: callers get no portability warnings for this folder, though collisions and
  // unknown kinds still throw.
  std::vector<std::string> warnings;
  std::vector<SourceFile> resources = ListFiles(folder, folder, warnings);
  RejectShadowedResources(resources);
  return resources;
}

}  // namespace brio::build
