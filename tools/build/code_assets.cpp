/*
 * Turns game code modules into signed assets and merges them into the scanned content.
 * MakeCodeAssets reads the key and the modules, checks that the modules fit together, and collects
 * packed modules, interface images and signatures in a CodeAssets. AddCodeToContent then sorts
 * these in among the source assets and adds the module name and public key to the resources,
 * unless the content already has matching ones. Content and check lists are parallel: whatever
 * adds to or sorts one must do the same to the other. An empty gameModule or publicKeyPem means
 * that resource is not added.
 */
#include "tools/build/code_assets.h"

#include <algorithm>
#include <map>

#include <brio/core/lzma_alone.h>
#include <brio/core/text_case.h>
#include <brio/engine/code/code_asset_paths.h>
#include <brio/engine/code/code_loader.h>
#include <brio/engine/code/code_signature.h>
#include <brio/engine/code/module_record.h>
#include <brio/engine/error.h>
#include "tools/build/output_files.h"

namespace brio::build {
namespace fs = std::filesystem;
namespace {

using engine::AssetKind;
using engine::SignedKind;

// Where the boot sequence looks for the game code module's name.
constexpr const char* kCodeModuleResource = "Core/CodeModule";

// The signature is made over the bytes before packing, and is stored unpacked as an asset of its
// own, so one call adds two assets.
void AddSigned(CodeAssets& code, const engine::SigningKey& key, SignedKind kind, const std::string& path,
               const std::vector<uint8_t>& bytes, const std::string& origin) {
  code.assets.push_back({path, AssetKind::Bytes, LzmaAlone::Pack(bytes), origin});
  code.assets.push_back({engine::SignatureAssetPath(path), AssetKind::Bytes, key.Sign(kind, bytes), origin});
}

// The index of the resource whose path without extension is `stem`, or -1.
int64_t FindResource(const ContentSource& content, const std::string& stem) {
  for (size_t i = 0; i < content.resources.size(); ++i) {
    const std::string path = fs::path(content.resources[i].path).replace_extension().generic_string();
    // Letter case and extension do not count, so "core/codemodule.TXT" is found for
    // "Core/CodeModule". The first match in list order wins.
    if (ToLowerText(path) == ToLowerText(stem)) return static_cast<int64_t>(i);
  }
  return -1;
}

// Strips line ends and spaces at the end only, so a hand-written name followed by a line end still
// compares equal. Leading blanks stay and make the names differ.
std::string Trimmed(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

void AddModuleName(const CodeAssets& code, ContentSource& content, std::vector<CheckedAsset>& resourceChecks) {
  if (code.gameModule.empty()) return;
  if (int64_t found = FindResource(content, kCodeModuleResource); found >= 0) {
    const auto index = static_cast<size_t>(found);
    std::string named = Trimmed(resourceChecks[index].bytes);
    // A file in the content that agrees is kept as it is. The comparison is exact, letter case
    // included, unlike the search for the resource.
    if (named != code.gameModule) {
      throw Error(content.resources[index].file.string() + ": names the game code module \"" + named +
                  "\", but the first --module is " + code.gameModule + "; remove the file to let brio-build write it");
    }
    return;
  }
  // No file on disk lies behind this resource, so the option's name is what a message about it
  // would show.
  content.resources.push_back(SourceFile{CodeModuleResourcePath(), "--module", engine::AssetKind::Text});
  std::string text = code.gameModule + "\n";
  resourceChecks.push_back(CheckedAsset{std::vector<uint8_t>(text.begin(), text.end()), {}});
}

}  // namespace

// AddCodeToContent searches for the stem without this extension, so a content file with another
// extension at the same stem counts as the key resource too.
std::string KeyResourcePath() { return std::string(engine::CodeLoader::kKeyResource) + ".pem"; }

std::string CodeModuleResourcePath() { return std::string(kCodeModuleResource) + ".txt"; }

CodeAssets MakeCodeAssets(const std::vector<fs::path>& modules, const fs::path& signingKey) {
  CodeAssets code;
  // With neither key nor modules the result stays empty, and AddCodeToContent then adds nothing.
  if (signingKey.empty()) {
    if (!modules.empty()) {
      throw Error("--module " + modules.front().string() +
                  ": game code must be signed; give the private key with --sign-key FILE "
                  "(make one with: openssl genpkey -algorithm ed25519 -out FILE)");
    }
    return code;
  }
  engine::SigningKey key = engine::SigningKey::FromPemFile(signingKey);
  code.publicKeyPem = key.PublicKeyPem();

  std::map<std::string, fs::path> byFileName;
  // Each interface with the first module that named it, in the order the modules name them.
  std::map<std::string, std::pair<engine::InterfaceDescriptor, fs::path>> interfaces;
  std::vector<std::string> interfaceOrder;
  for (const fs::path& module : modules) {
    std::string fileName = module.filename().string();
    // Only the file name counts, since it alone makes the asset path: "a/game.so" and "b/game.so"
    // would land in the same place.
    if (auto [it, fresh] = byFileName.emplace(fileName, module); !fresh) {
      throw Error(module.string() + ": a second module named " + fileName + " (the first is " + it->second.string() + ")");
    }
    std::vector<uint8_t> bytes;
    engine::ModuleRecord record;
    // Reading and parsing share one message. The protocol check stands outside the try, so its own
    // message is not wrapped a second time.
    try {
      bytes = ReadWholeFile(module);
      record = engine::ReadModuleRecord(bytes);
    } catch (const Error& error) {
      throw Error(module.string() + ": not a game code module: " + error.what());
    }
    if (record.protocol != engine::kCodeModuleProtocol) {
      throw Error(module.string() + ": built for entry protocol " + std::to_string(record.protocol) +
                  ", this brio-build writes protocol " + std::to_string(engine::kCodeModuleProtocol));
    }
    for (const engine::InterfaceDescriptor& interface : record.interfaces) {
      // emplace leaves an existing entry alone, so a later module is compared with the first one
      // that named the interface. Equal descriptors add nothing, and one image serves both
      // modules.
      auto [it, fresh] = interfaces.emplace(interface.name, std::make_pair(interface, module));
      if (fresh) {
        // The map sorts by name, so this list is what keeps the order of first naming.
        interfaceOrder.push_back(interface.name);
      } else if (it->second.first != interface) {
        throw Error(module.string() + ": built against " + engine::FormatInterfaceLine(interface) + ", but " +
                    it->second.second.string() + " against " + engine::FormatInterfaceLine(it->second.first) +
                    "; build every module of a deployment against one Brio package");
      }
    }
    AddSigned(code, key, SignedKind::CodeModule, engine::ModuleAssetPath(fileName), bytes, module.string());
    if (code.gameModule.empty()) code.gameModule = fileName;
    code.summary.push_back(engine::ModuleAssetPath(fileName) + " (module build " + record.build + ")");
  }
  // Images wait until the modules have all been read, so that a mismatch between modules is found
  // before an image is made. The origin given is the module that named the interface first.
  for (const std::string& name : interfaceOrder) {
    const auto& [interface, module] = interfaces.at(name);
    std::string text = engine::WriteInterfaceImage(interface);
    AddSigned(code, key, SignedKind::InterfaceImage, engine::ImageAssetPath(name),
              std::vector<uint8_t>(text.begin(), text.end()), module.string());
    code.summary.push_back(engine::ImageAssetPath(name) + " (" + interface.name + " " + interface.version + ")");
  }
  return code;
}

void AddCodeToContent(const CodeAssets& code, ContentSource& content, std::vector<CheckedAsset>& checked,
                      std::vector<CheckedAsset>& resourceChecks) {
  // Pairs keep an asset and its bytes together through the sort below.
  std::vector<std::pair<SourceFile, CheckedAsset>> assets;
  for (size_t i = 0; i < content.assets.size(); ++i) assets.emplace_back(content.assets[i], std::move(checked[i]));
  for (const GeneratedFile& file : code.assets) {
    // Compares without letter case, so a content file that differs from a code path in case alone
    // is refused too. Code files added in earlier rounds are compared as well.
    for (const auto& [source, ignored] : assets) {
      if (ToLowerText(source.path) == ToLowerText(file.path)) {
        throw Error(source.file.string() + ": \"" + source.path + "\" is where brio-build puts the code from " +
                    file.origin + "; remove it from the content folder");
      }
    }
    // Code files carry no references, so they add no dependencies between bundles.
    assets.emplace_back(SourceFile{file.path, file.origin, file.kind}, CheckedAsset{file.bytes, {}});
  }
  // Restores path order, which the asset indexes of the bundle plan follow.
  std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) { return a.first.path < b.first.path; });
  content.assets.clear();
  checked.clear();
  for (auto& [source, bytes] : assets) {
    content.assets.push_back(std::move(source));
    checked.push_back(std::move(bytes));
  }

  AddModuleName(code, content, resourceChecks);
  // No key also means no modules, since MakeCodeAssets refuses modules without one.
  if (code.publicKeyPem.empty()) return;
  if (int64_t found = FindResource(content, std::string(engine::CodeLoader::kKeyResource)); found >= 0) {
    const SourceFile& resource = content.resources[static_cast<size_t>(found)];
    const std::vector<uint8_t>& pem = resourceChecks[static_cast<size_t>(found)].bytes;
    std::string theirs;
    // Caught only to put the resource's file in front of the message.
    try {
      theirs = engine::VerifyKey::FromPem(std::string_view(reinterpret_cast<const char*>(pem.data()), pem.size())).Fingerprint();
    } catch (const Error& error) {
      throw Error(resource.file.string() + ": " + error.what());
    }
    // Fingerprints of the parsed keys are compared, not the PEM texts.
    std::string ours = engine::VerifyKey::FromPem(code.publicKeyPem).Fingerprint();
    if (theirs != ours) {
      throw Error(resource.file.string() + ": the package's public key " + theirs + " is not the half of --sign-key (" +
                  ours + "); the player would refuse the code. Remove the file to let brio-build write it");
    }
    return;
  }
  content.resources.push_back(SourceFile{KeyResourcePath(), "--sign-key", engine::AssetKind::Text});
  resourceChecks.push_back(CheckedAsset{std::vector<uint8_t>(code.publicKeyPem.begin(), code.publicKeyPem.end()), {}});
}

}  // namespace brio::build
