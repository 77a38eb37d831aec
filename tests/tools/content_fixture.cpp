/*
 * Gives the build tests a content folder to fill and an output folder to examine. Put and Remove
 * change the source, Build passes the fixture's public settings on to BuildContent, and Take
 * records the output so that two states can be compared.
 */
#include "content_fixture.h"

#include <algorithm>
#include <fstream>

#include "support/error_message.h"
#include "support/media_samples.h"

namespace brio::build::test {
namespace fs = std::filesystem;

// Only the source side is created; out() is left to the build, so tests can tell whether a build
// wrote anything.
ContentFixture::ContentFixture() { fs::create_directories(source() / "Assets"); }

void ContentFixture::Put(const std::string& path, const std::string& content) {
  brio::test::WriteFile(source() / path, content);
}

void ContentFixture::Put(const std::string& path, const std::vector<uint8_t>& content) {
  // Built from iterators, so zero bytes inside the data are kept.
  Put(path, std::string(content.begin(), content.end()));
}

void ContentFixture::Remove(const std::string& path) { fs::remove(source() / path); }

BuildReport ContentFixture::Build(bool suffixed) {
  BuildOptions options;
  options.source = source();
  options.out = out();
  options.version = version;
  options.suffixedNames = suffixed;
  options.modules = modules;
  options.signingKey = signingKey;
  options.frameworkResources = frameworkResources;
  options.listModuleTypes = listModuleTypes;
  return BuildContent(options);
}

std::string ContentFixture::BuildError() {
  return brio::test::ErrorMessage([this] { Build(); });
}

// Entry i of files, contents and times describes the same file.
ContentFixture::Snapshot ContentFixture::Take() const {
  Snapshot snapshot;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(out())) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // The iterator's order is unspecified; without sorting, two snapshots of equal folders could
  // differ.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Relative to out(), so snapshots of different fixtures can be compared.
    snapshot.files.push_back(file.lexically_relative(out()).generic_string());
    snapshot.contents.push_back(brio::test::ReadFile(file));
    snapshot.times.push_back(fs::last_write_time(file));
  }
  return snapshot;
}

// The smallest content with four bundles, one dependency (UI on Shared) and one resource. Tests
// count on these numbers.
void PutStandardContent(ContentFixture& content) {
  content.Put("Assets/Content/UI/WinMain.tmpl",
              "object \"WinMain\" {\n"
              "  component Image { sprite: asset \"Assets/Content/Shared/Icon.png\" }\n"
              "  component Text { text: \"hi\" }\n"
              "}\n");
  content.Put("Assets/Content/UI/Strings.txt", "hello\n");
  content.Put("Assets/Content/Shared/Icon.png", brio::test::MakePng(4, 4));
  content.Put("Assets/Content/Shared/Beep.wav", brio::test::MakeWave(1, 8000, 16, 800));
  content.Put("Assets/Content/Core/Preload.asset", "settings { volume: 0.5 }\n");
  // The length is needed because the text starts with a zero byte and would otherwise end up
  // empty.
  content.Put("Assets/Content/Core/Game.bytes", std::string("\x00\x01\x02", 3));
  content.Put("Assets/Scenes/Main.scene", "object \"Root\" {}\n");
  content.Put("Resources/Core/MgrUpgrade.tmpl", "object \"MgrUpgrade\" {\n  component MgrUpgrade { cdn: \"http://127.0.0.1:8080\" }\n}\n");
}

}  // namespace brio::build::test
