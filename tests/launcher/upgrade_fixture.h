#pragma once
// A package, a cache, built-in resources (the service's template names the
// server) and a live content server in a fresh folder, for tests of the
// update manager. The server folder is laid
// out as the content build writes it; bundles are packed with the real xz.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content_server/content_server.h"
#include "file_entry_printer.h"
#include <brio/launcher/file_index.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/testing/engine_fixture.h>
#include "support/temp_dir.h"

namespace brio::test {

class UpgradeFixture : public EngineFixture {
 protected:
  using Entries = std::vector<upgrade::FileEntry>;

  void SetUp() override;
  void TearDown() override;

  // A file of the package's "AB" folder / the cache's / the server's.
  void Package(const std::string& name, const std::string& content);
  std::string CachePath(const std::string& name) const;
  std::string ServerPath(const std::string& name) const;
  // Puts `content` on the server (LZMA-packed under name + ".zip" for a
  // bundle) and returns its index entry, hashed with md5sum.
  upgrade::FileEntry Publish(const std::string& name, const std::string& content);
  // The server's "files.txt" (CR LF lines) and "version.txt".
  void ServeIndex(const Entries& entries, const std::string& extraLines = "");
  void ServeVersion(const std::string& json);
  // The URL path under which the server answers an entry's file.
  static std::string UrlPath(const std::string& name);
  // The cache's "files.txt" as it is on disk now.
  Entries CacheIndex() const;
  // Entries finished by several batches are listed in the order they finished.
  static Entries ByName(Entries entries);

  // Bytes from a fixed generator that do not pack: a bundle of them is
  // about as long packed as unpacked.
  static std::string Noise(size_t size, uint32_t seed);
  // Steps frames until `done` is true; false (and a failure) if it never is.
  static bool StepUntil(const std::function<bool()>& done);

  // Runs the check or the download on the service, stepping frames until
  // it calls back.
  std::optional<CheckUpdateResult> Check();
  std::optional<bool> Download();

  TempDir dir_;
  tools::ContentServer server_{dir_.path() / "site"};

 private:
  // Starts an operation that calls back once, and steps frames until it has.
  template <class Result, class Start>
  static std::optional<Result> RunToCallback(Start start);
};

}  // namespace brio::test
