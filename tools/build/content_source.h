#pragma once
// The content folder as the build reads it:
//   <source>/Assets/…     bundled content; the asset path of a file is its
//                         path from <source>, with '/' ("Assets/Content/…")
//   <source>/Resources/…  built-in resources, copied as they are
// Names beginning with '.' are skipped (editor and version-control files).
// The kind of a file comes from its extension:
//   .tmpl template   .scene scene   .asset data asset   .bytes bytes
//   .txt .json .xml .csv .yaml .yml .md .html .pem text
//   .png .jpg .jpeg texture   .wav .ogg sound clip
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::build {

struct SourceFile {
  std::string path;             // "Assets/…" or, for resources, the path inside Resources/
  std::filesystem::path file;   // where it is on disk
  engine::AssetKind kind;
};

struct ContentSource {
  std::vector<SourceFile> assets;     // sorted by path
  std::vector<SourceFile> resources;  // sorted by path
};

// The kind for a file name's extension (letter case ignored), or none.
std::optional<engine::AssetKind> KindOfFile(const std::string& fileName);

// Reads the folder. Fails with brio::Error naming the file for an unknown
// kind, for two files or directories whose paths differ only in letter
// case (they would share one bundle name, or one file on many systems), and
// for two resources that differ only in extension (resources are loaded by
// their path without it).
ContentSource ScanContent(const std::filesystem::path& source);

}  // namespace brio::build
