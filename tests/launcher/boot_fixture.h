#pragma once
// BootTest: the whole start of the demo application, as a device meets it.
// The package is the demo's (its built-in resources and a thin "AB" folder
// at build 0), the cache starts empty, and an embedded content server on
// loopback serves a deployment of the demo content built with the demo
// game module and the build folder's signing key. Boot() puts Bootstrap on
// a start-up object, as the start-up scene does; `states` records every
// state the boot enters.
#include <filesystem>
#include <string>
#include <vector>

#include <brio/core/version.h>
#include <brio/launcher/bootstrap.h>
#include "content_server/content_server.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>
#include "support/temp_dir.h"

namespace brio::test {

class BootTest : public EngineFixture {
 protected:
  // Version 0.<minor>.0.<build>.
  static Version VersionOf(int32_t minor, int32_t build) {
    Version version;
    version.minor = minor;
    version.build = build;
    return version;
  }
  struct Deployment {
    std::vector<std::filesystem::path> modules{BRIO_DEMO_MODULE};
    std::filesystem::path signingKey = BRIO_DEMO_KEY;
    Version version = VersionOf(0, 1);
  };

  BootTest();
  ~BootTest() override;
  void SetUp() override;
  void TearDown() override;

  // Builds the demo content into the server's folder (brio-build rewrites
  // only what changed).
  void Deploy(const Deployment& deployment);
  // The start-up object with its Bootstrap, against the server.
  Bootstrap* Boot();
  // A new start of the application on the same device: every object gone,
  // the clocks at zero; the cache stays.
  void Restart();

  // Steps frames until the boot has entered `state` (EngineFixture::StepUntil).
  bool StepUntilState(BootState state, int frames = 4000);
  bool Entered(BootState state) const;

  TempDir temp;
  std::filesystem::path deployOut;  // the content build's output for the server
  tools::ContentServer server;
  std::vector<BootState> states;
  LogCapture log;
};

}  // namespace brio::test
