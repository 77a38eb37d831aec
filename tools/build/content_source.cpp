#include "tools/build/content_source.h"

#include <algorithm>
#include <map>

#include <brio/core/text_case.h>
#include <brio/engine/error.h>

namespace brio::build {
namespace fs = std::filesystem;
namespace {

// Every regular file under `root`, skipping dot-names, with its path
// relative to `base` in '/' form, in sorted order.
std::vector<SourceFile> ListFiles(const fs::path& root, const fs::path& base) {
  std::vector<SourceFile> files;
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
    if (file.filename().string().starts_with('.')) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    std::string path = file.lexically_relative(base).generic_string();
    claim(path, file);
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) throw Error(file.string() + ": not a regular file");
    std::optional<engine::AssetKind> kind = KindOfFile(file.filename().string());
    if (!kind) throw Error(file.string() + ": unknown asset kind \"" + file.extension().string() + "\"");
    files.push_back({path, file, *kind});
  }
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

// Resources are loaded by their path without extension, so two files that
// differ only in extension (or letter case) would shadow each other.
void RejectShadowedResources(const std::vector<SourceFile>& resources) {
  std::map<std::string, const SourceFile*> byStem;
  for (const SourceFile& resource : resources) {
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
  using engine::AssetKind;
  static const std::map<std::string, AssetKind> kinds = {
      {".tmpl", AssetKind::Template}, {".scene", AssetKind::Scene}, {".asset", AssetKind::Data},
      {".bytes", AssetKind::Bytes},   {".txt", AssetKind::Text},    {".json", AssetKind::Text},
      {".xml", AssetKind::Text},      {".csv", AssetKind::Text},    {".yaml", AssetKind::Text},
      {".yml", AssetKind::Text},      {".md", AssetKind::Text},     {".html", AssetKind::Text},
      {".pem", AssetKind::Text},
      {".png", AssetKind::Texture},   {".jpg", AssetKind::Texture}, {".jpeg", AssetKind::Texture},
      {".wav", AssetKind::Sound},     {".ogg", AssetKind::Sound},
  };
  auto found = kinds.find(ToLowerText(fs::path(fileName).extension().string()));
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

ContentSource ScanContent(const fs::path& source) {
  if (!fs::is_directory(source / "Assets")) throw Error(source.string() + ": no \"Assets\" folder in the content folder");
  ContentSource content;
  content.assets = ListFiles(source / "Assets", source);
  if (fs::is_directory(source / "Resources")) content.resources = ListFiles(source / "Resources", source / "Resources");
  RejectShadowedResources(content.resources);
  return content;
}

}  // namespace brio::build
