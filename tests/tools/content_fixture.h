#pragma once
// A small content folder written afresh for each test, and helpers to read
// what brio-build made of it.
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/build/content_build.h"

namespace brio::build::test {

class ContentFixture {
 public:
  ContentFixture();

  // Writes a file of the content folder (path relative to it, e.g. "Assets/UI/a.txt").
  void Put(const std::string& path, const std::string& content);
  void Put(const std::string& path, const std::vector<uint8_t>& content);
  void Remove(const std::string& path);

  BuildReport Build(bool suffixed = false);
  // The message of the build's failure ("" if it succeeded).
  std::string BuildError();

  std::filesystem::path source() const { return root_.path() / "content"; }
  std::filesystem::path out() const { return root_.path() / "out"; }
  OutputLayout layout() const { return OutputLayout(out()); }
  Version version;
  // Code modules and the signing key, as --module and --sign-key give them.
  std::vector<std::filesystem::path> modules;
  std::filesystem::path signingKey;
  // The framework's resources to add (none by default) and whether the
  // modules' types are listed, as brio-build sets them.
  std::filesystem::path frameworkResources;
  bool listModuleTypes = false;

  // Output bytes and modification times of every file under out().
  struct Snapshot {
    std::vector<std::string> files;
    std::vector<std::string> contents;
    std::vector<std::filesystem::file_time_type> times;
  };
  Snapshot Take() const;

 private:
  brio::test::TempDir root_;
};

// The standard fixture: a UI directory whose template refers to a texture of
// a Shared directory, which refers to nothing; a Core directory; resources.
void PutStandardContent(ContentFixture& content);

}  // namespace brio::build::test
