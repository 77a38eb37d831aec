#pragma once
// The code part of a deployment: game code modules given on the command
// line, packed and signed, and the interface images they need, signed (see
// brio/engine/code/code_asset_paths.h for where each goes). The content
// build adds them to the content as if they were source files, and the
// public half of the signing key to the built-in resources.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <brio/engine/content/asset.h>
#include "tools/build/asset_check.h"
#include "tools/build/content_source.h"

namespace brio::build {

struct GeneratedFile {
  std::string path;  // asset path, or resource path for the key
  engine::AssetKind kind;
  std::vector<uint8_t> bytes;
  std::string origin;  // the command-line file it comes from, for messages
};

struct CodeAssets {
  std::vector<GeneratedFile> assets;  // modules, images and their signatures
  std::vector<std::string> summary;   // one line per module and image, for the report
  std::string publicKeyPem;           // "" without a signing key
  std::string gameModule;             // the file name of the first module: the one the boot loads
};

// The resource path of the package's public key.
std::string KeyResourcePath();
// The resource path of the text naming the game code module's file, which
// the boot sequence reads (brio/launcher/bootstrap.h).
std::string CodeModuleResourcePath();

// Fails with brio::Error: a module without a signing key; a key file that is
// not an Ed25519 private key; a file that is not a game code module of ours
// (saying why); two modules with the same file name; two modules built
// against different versions of one interface (a deployment has one set of
// images). A signing key alone only yields the public key.
CodeAssets MakeCodeAssets(const std::vector<std::filesystem::path>& modules, const std::filesystem::path& signingKey);

// Adds the code assets to the content (kept in path order, beside their
// checked bytes), and the public key and the game module's name to the
// resources. brio::Error for a content file at a path the code assets take,
// for a key resource in the content folder that is not the signing key's
// public half, and for a module-name resource there that names another
// module than the first --module.
void AddCodeToContent(const CodeAssets& code, ContentSource& content, std::vector<CheckedAsset>& checked,
                      std::vector<CheckedAsset>& resourceChecks);

}  // namespace brio::build
