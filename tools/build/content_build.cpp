/*
 * Runs a whole build from source folder to output folder and reports on it. BuildContent reads,
 * checks and plans in memory, and starts on the outputs when that has succeeded. It compares the
 * fingerprint of a planned bundle with the saved BuildState to keep or remake it, removes bundles
 * that dropped out, and writes the manifest, the index and version files, the resources and
 * finally the new state. Outputs go through OutputWriter, which notes in the BuildReport what
 * changed on disk. Content and check lists are parallel, and planned bundles refer to both by
 * index.
 */
#include "tools/build/content_build.h"

#include <algorithm>
#include <set>

#include <brio/assets/bundle_naming.h>
#include <brio/core/digest.h>
#include <brio/core/lzma_alone.h>
#include <brio/engine/bundle/bundle_writer.h>
#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/error.h>
#include "tools/build/asset_check.h"
#include "tools/build/build_state.h"
#include "tools/build/bundle_plan.h"
#include "tools/build/code_assets.h"
#include "tools/build/content_source.h"
#include "tools/build/framework_resources.h"
#include "tools/build/module_types.h"
#include "tools/build/output_files.h"

namespace brio::build {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kZipExt = ".zip";

// The prefix the runtime skips: a readable tag and the file's own name.
std::vector<uint8_t> BundleFile(const std::string& name, const std::vector<uint8_t>& archive) {
  std::string tag = "BRIO-AB\n" + name + "\n";
  // Zeros fill the tag up to ABPadding bytes, and a longer tag would be cut there, so the archive
  // starts at the same offset whatever the name's length.
  tag.resize(BundleNaming::ABPadding, '\0');
  std::vector<uint8_t> file(tag.size() + archive.size());
  std::copy(tag.begin(), tag.end(), file.begin());
  std::copy(archive.begin(), archive.end(), file.begin() + static_cast<ptrdiff_t>(tag.size()));
  return file;
}

// Covers what the bundle file is made from: its name and, per asset, the path, kind and content
// hash. Dependencies are left out because they go into the manifest, not into the bundle. The
// leading text line is hashed too, so changing it gives every bundle a new fingerprint and has it
// made again.
std::string Fingerprint(const PlannedBundle& bundle, const std::vector<SourceFile>& assets,
                        const std::vector<CheckedAsset>& checked) {
  std::string text = "brio-build bundle 1\n" + bundle.name + "\n";
  for (size_t index : bundle.assets) {
    text += assets[index].path + "\n" + std::to_string(static_cast<int>(assets[index].kind)) + "\n" +
            ToHex(Md5(checked[index].bytes)) + "\n";
  }
  return ToHex(Md5(std::string_view(text)));
}

class OutputWriter {
 public:
  OutputWriter(const fs::path& out, BuildReport& report) : out_(out), report_(report) {}

  void Write(const fs::path& file, std::span<const uint8_t> bytes) {
    // Paths are reported relative to the output folder, with forward slashes on Windows too.
    if (WriteIfChanged(file, bytes)) report_.written.push_back(file.lexically_relative(out_).generic_string());
  }
  void Write(const fs::path& file, std::string_view text) {
    Write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  void Delete(const fs::path& file) {
    std::error_code error;
    // With an error code remove does not throw, and it returns false for a file that was not
    // there, which then stays out of the report.
    if (fs::remove(file, error)) report_.deleted.push_back(file.lexically_relative(out_).generic_string());
  }

 private:
  fs::path out_;
  BuildReport& report_;
};

bool OutputsIntact(const OutputLayout& layout, const std::string& name, const BuiltBundle& built) {
  std::error_code error;
  // A missing file counts as -1, which no built file has as its size.
  auto sizeOf = [&](const fs::path& file) { return fs::is_regular_file(file, error) ? static_cast<int64_t>(fs::file_size(file, error)) : -1; };
  // The state records the size of the plain file and not of the zip, so the zip is only required
  // to exist and not be empty.
  return sizeOf(layout.package / name) == built.size && sizeOf(layout.server / name) == built.size &&
         sizeOf(layout.server / (name + std::string(kZipExt))) > 0;
}

// Mirrors the source's resources into the output folder, deleting files
// that are no longer in the source.
void CopyResources(const std::vector<SourceFile>& resources, const std::vector<CheckedAsset>& checked,
                   const OutputLayout& layout, OutputWriter& writer) {
  std::set<std::string> wanted;
  for (size_t i = 0; i < resources.size(); ++i) {
    writer.Write(layout.resources / resources[i].path, checked[i].bytes);
    wanted.insert(resources[i].path);
  }
  // The folder may not exist when there are no resources to write, and the iterator below would
  // throw on it.
  if (!fs::is_directory(layout.resources)) return;
  // Stale files are gathered first and deleted afterwards, so that the folder does not change
  // under the iterator.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::recursive_directory_iterator(layout.resources)) {
    if (entry.is_regular_file() && !wanted.contains(entry.path().lexically_relative(layout.resources).generic_string())) {
      stale.push_back(entry.path());
    }
  }
  for (const fs::path& file : stale) writer.Delete(file);
}

}  // namespace

OutputLayout::OutputLayout(const fs::path& out)
    : package(out / "StreamingAssets" / "AB"),
      server(out / "Server" / "StreamingAssets" / "AB"),
      resources(out / "Resources"),
      state(out / "brio-build-state.json") {}

BuildReport BuildContent(const BuildOptions& options) {
  // Read and check everything first, so that bad content stops the build
  // before any output changes.
  ContentSource content = ScanContent(options.source);
  std::vector<BuildReport::Resource> frameworkResources;
  if (!options.frameworkResources.empty()) frameworkResources = AddFrameworkResources(options.frameworkResources, content);
  CodeAssets code = MakeCodeAssets(options.modules, options.signingKey);
  ModuleTypes moduleTypes;
  // Comes before the ReadAndCheck calls, which are told whether the list of types is complete.
  if (options.listModuleTypes) moduleTypes = ListModuleTypes(options.modules, options.signingKey);
  std::vector<std::string> warnings = std::move(content.warnings);
  warnings.insert(warnings.end(), moduleTypes.warnings.begin(), moduleTypes.warnings.end());
  std::vector<CheckedAsset> checked, resourceChecks;
  for (const SourceFile& asset : content.assets) checked.push_back(ReadAndCheck(asset, moduleTypes.complete, warnings));
  for (const SourceFile& resource : content.resources) {
    resourceChecks.push_back(ReadAndCheck(resource, moduleTypes.complete, warnings));
  }
  // The code joins after the checks, since it brings its own bytes, and before the plan, which
  // must see it to bundle it. The plan holds indexes, so the lists must keep their order from here
  // on.
  AddCodeToContent(code, content, checked, resourceChecks);
  BundlePlanInput input{content.assets, checked, content.resources, options.suffixedNames};
  std::vector<PlannedBundle> bundles = PlanBundles(input);
  CheckResourceReferences(input, resourceChecks);

  OutputLayout layout(options.out);
  BuildReport report;
  report.signedCode = code.summary;
  report.frameworkResources = std::move(frameworkResources);
  report.warnings = std::move(warnings);
  OutputWriter writer(options.out, report);
  // Loaded before the first output is written, as it describes what the last build left; next
  // collects what this one leaves.
  BuildState previous = BuildState::Load(layout.state), next;
  std::vector<FileIndexEntry> index;

  for (const PlannedBundle& bundle : bundles) {
    BuildReport::Bundle line{bundle.name, bundle.directory, bundle.assets.size()};
    std::string fingerprint = Fingerprint(bundle, content.assets, checked);
    auto before = previous.bundles.find(bundle.name);
    // A bundle is kept if the state knows it, its fingerprint is the same and its files are in
    // place. Deleting just its zip, for instance, is enough to have it made again.
    if (before != previous.bundles.end() && before->second.fingerprint == fingerprint &&
        OutputsIntact(layout, bundle.name, before->second)) {
      // The old record is carried over, so the index gets the hash and size without reading the
      // file.
      next.bundles[bundle.name] = before->second;
      report.unchanged.push_back(line);
    } else {
      engine::BundleWriter archive;
      for (size_t i : bundle.assets) archive.Add(content.assets[i].path, content.assets[i].kind, checked[i].bytes);
      std::vector<uint8_t> file = BundleFile(bundle.name, archive.Serialize());
      writer.Write(layout.package / bundle.name, file);
      writer.Write(layout.server / bundle.name, file);
      writer.Write(layout.server / (bundle.name + std::string(kZipExt)), LzmaAlone::Pack(file));
      // Hash and size describe the file as written, prefix included, not the bare archive.
      next.bundles[bundle.name] = {fingerprint, ToHex(Md5(file)), static_cast<int64_t>(file.size())};
      report.built.push_back(line);
    }
    const BuiltBundle& built = next.bundles[bundle.name];
    index.push_back({bundle.name, built.hash, built.size});
  }
  // Works from the names in the saved state, so other files in the folders are left alone.
  // Switching --suffix on gives the bundles new names, and the files under the old names are then
  // removed here.
  for (const auto& [name, built] : previous.bundles) {
    if (next.bundles.contains(name)) continue;
    writer.Delete(layout.package / name);
    writer.Delete(layout.server / name);
    writer.Delete(layout.server / (name + std::string(kZipExt)));
    report.removed.push_back(name);
  }

  // The manifest is put together on each build, so changed dependencies reach it even when no
  // bundle is remade.
  std::vector<engine::BundleManifest::Entry> entries;
  for (const PlannedBundle& bundle : bundles) entries.push_back({bundle.name, bundle.dependencies});
  std::string manifestJson = engine::BundleManifest(entries).Serialize();
  engine::BundleWriter manifestArchive;
  manifestArchive.Add(std::string(engine::BundleManifest::AssetName), engine::AssetKind::Manifest,
                      std::vector<uint8_t>(manifestJson.begin(), manifestJson.end()));
  const std::string manifestName(BundleNaming::ABManifest);
  std::vector<uint8_t> manifest = BundleFile(manifestName, manifestArchive.Serialize());
  writer.Write(layout.package / manifestName, manifest);
  writer.Write(layout.server / manifestName, manifest);
  // Must come before FormatFileIndex, so that the index lists the manifest as well as the bundles.
  index.push_back({manifestName, ToHex(Md5(manifest)), static_cast<int64_t>(manifest.size())});

  std::string files = FormatFileIndex(index);
  std::string version = options.version.ToJson();
  for (const fs::path& folder : {layout.package, layout.server}) {
    writer.Write(folder / "files.txt", files);
    writer.Write(folder / "version.txt", version);
  }
  // SHA-1 of the index text followed directly by the version text; joining them in another order
  // gives another value. The server folder gets no such file.
  writer.Write(layout.package / "sign.txt", ToHex(Sha1(std::string_view(files + version))));

  CopyResources(content.resources, resourceChecks, layout, writer);
  // Written last: if an earlier step throws, the old state stays, so a bundle whose input changed
  // still differs from its record and is made again next time.
  writer.Write(layout.state, next.Serialize());
  return report;
}

std::string BuildReport::ToString() const {
  std::string text;
  // A label and the space after it fill ten columns, as do the labels below, so that the names
  // line up.
  auto bundleLine = [&](const char* what, const Bundle& bundle) {
    text += std::string(what) + " " + bundle.name + "  " + bundle.directory + " (" + std::to_string(bundle.assets) +
            (bundle.assets == 1 ? " asset)\n" : " assets)\n");
  };
  for (const Bundle& bundle : built) bundleLine("built    ", bundle);
  for (const Bundle& bundle : unchanged) bundleLine("unchanged", bundle);
  for (const std::string& name : removed) text += "removed   " + name + "\n";
  for (const std::string& file : written) text += "wrote     " + file + "\n";
  for (const std::string& file : deleted) text += "deleted   " + file + "\n";
  for (const std::string& asset : signedCode) text += "signed    " + asset + "\n";
  for (const Resource& resource : frameworkResources) {
    text += "resource  " + resource.path + (resource.gameOwn ? ": the game's own, not the framework's\n" : ": the framework's\n");
  }
  for (const std::string& warning : warnings) text += "warning   " + warning + "\n";
  text += std::to_string(built.size()) + " built, " + std::to_string(unchanged.size()) + " unchanged, " +
          std::to_string(removed.size()) + " removed, " + std::to_string(written.size()) + " files written\n";
  return text;
}

}  // namespace brio::build
