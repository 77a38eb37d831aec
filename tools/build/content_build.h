#pragma once
// BuildContent: turns a content folder (see content_source.h) into what the
// game ships and what the content server serves. Under `out`:
//
//   StreamingAssets/AB/          the package's folder: the bundles,
//                                "ABManifest.abmanifest", "files.txt",
//                                "version.txt", "sign.txt"
//   Resources/                   the built-in resources: the source's, and
//                                the framework's own for every path the
//                                source does not override
//   Server/StreamingAssets/AB/   the content server's folder: the same
//                                files, and every bundle also packed as
//                                name + ".zip" (LZMA-alone)
//   brio-build-state.json        what the last build made, so that the
//                                next one rebuilds only what changed
//
// Every bundle file begins with a 64-byte prefix that the runtime skips:
// "BRIO-AB\n", the file's own name and "\n", padded with zero bytes. Both
// "files.txt" end their lines with CR LF; "sign.txt" is the SHA-1 (hex) of
// the index and the version text, so that any change of content or version
// changes the package's signature. The same content and options always
// give the same bytes; outputs that are already right are not rewritten.
#include <filesystem>
#include <string>
#include <vector>

#include <brio/core/version.h>

namespace brio::build {

struct BuildOptions {
  std::filesystem::path source;
  std::filesystem::path out;
  Version version;
  // Name bundles "<hash>_<directory name>.ab" instead of "<hash>.ab".
  bool suffixedNames = false;
  // Game code modules to pack and sign into Assets/Content/Dll, with their
  // interface images in Assets/Content/Core (tools/build/code_assets.h).
  std::vector<std::filesystem::path> modules;
  // The Ed25519 private key (PEM) that signs them; its public half goes to
  // the built-in resources as "Core/CodeSigningKey.pem".
  std::filesystem::path signingKey;
  // The framework's own built-in resources (the service templates), added
  // to the package unless the source has a resource of the same path; empty:
  // only the source's. The tools pass FrameworkResources()
  // (tools/build/framework_resources.h).
  std::filesystem::path frameworkResources;
  // Load the modules into this process to learn their component types, so
  // that templates naming an unknown type fail the build (brio-build does;
  // tools/build/module_types.h). Off, a type the framework does not know
  // is only warned about.
  bool listModuleTypes = false;
};

struct BuildReport {
  struct Bundle {
    std::string name;
    std::string directory;
    size_t assets;
  };
  std::vector<Bundle> built;      // written anew
  std::vector<Bundle> unchanged;  // left as they were
  std::vector<std::string> removed;  // bundles of an earlier build that no longer exist
  std::vector<std::string> written;  // every file written, relative to `out`
  std::vector<std::string> deleted;  // every file deleted, relative to `out`
  std::vector<std::string> signedCode;  // each signed module and image, with what it is
  // Each framework resource, and whether the game's own took its place.
  struct Resource {
    std::string path;  // "Core/SysAsset.tmpl"
    bool gameOwn;      // the source's resource of that path is used instead
  };
  std::vector<Resource> frameworkResources;
  // What the build accepted but a player or another system may not
  // (names that are not portable, component types it could not check).
  std::vector<std::string> warnings;

  // What happened, one line per bundle and per written or deleted file.
  std::string ToString() const;
};

// Fails with brio::Error whose message begins with the offending file for
// bad content; nothing of the earlier output is lost then (outputs are only
// written after all content has been read and checked).
BuildReport BuildContent(const BuildOptions& options);

// Where the outputs go under `out`.
struct OutputLayout {
  explicit OutputLayout(const std::filesystem::path& out);
  std::filesystem::path package;    // …/StreamingAssets/AB
  std::filesystem::path server;     // …/Server/StreamingAssets/AB
  std::filesystem::path resources;  // …/Resources
  std::filesystem::path state;      // …/brio-build-state.json
};

}  // namespace brio::build
