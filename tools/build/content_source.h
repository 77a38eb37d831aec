#pragma once
// The content folder as the build reads it:
//   <source>/Assets/…     bundled content; the asset path of a file is its
//                         path from <source>, with '/' ("Assets/Content/…")
//   <source>/Resources/…  built-in resources, copied as they are
// Names beginning with '.' are skipped (editor and version-control files).
// Names that other systems may refuse or change (spaces, characters outside
// ASCII, characters some file systems or URLs reserve, names that some
// systems reserve) are built, with a warning.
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
  std::vector<std::string> warnings;  // names that are not portable
};

// The kind for a file name's extension (letter case ignored), or none.
std::optional<engine::AssetKind> KindOfFile(const std::string& fileName);
// The extensions KindOfFile knows, grouped by kind:
// ".tmpl (template), .scene (scene), ...".
std::string KnownKinds();

// Why `name` (one file or folder name) is not portable, or "" when it is.
std::string NonPortableName(const std::string& name);

// Reads the folder. Fails with brio::Error for a source folder that does
// not exist or holds no "Assets" folder, and naming the file for an unknown
// kind (listing the known ones), for two files or directories whose paths differ only in letter
// case (they would share one bundle name, or one file on many systems), and
// for two resources that differ only in extension (resources are loaded by
// their path without it).
ContentSource ScanContent(const std::filesystem::path& source);

// The files of a resources folder (paths relative to it), with the checks
// above.
std::vector<SourceFile> ScanResources(const std::filesystem::path& folder);

}  // namespace brio::build
