/*
 * Builds the demo's two content trees under the work folder through one shared helper: a thin
 * package as build 0 and the full server content as build 1. Only the server build gets the code
 * modules and the signing key. BuildDemo then picks from the two layouts the folders the player
 * needs.
 */
#include "demo_content.h"

#include "tools/build/content_build.h"
#include "tools/build/framework_resources.h"

namespace brio::player {
namespace {

namespace fs = std::filesystem;

build::OutputLayout Build(const fs::path& source, const fs::path& out, int32_t buildNumber,
                          const std::vector<fs::path>& modules = {}, const fs::path& signingKey = {}) {
  build::BuildOptions options;
  options.source = source;
  options.out = out;
  options.version.build = buildNumber;
  options.frameworkResources = build::FrameworkResources();
  options.modules = modules;
  options.signingKey = signingKey;
  build::BuildContent(options);
  return build::OutputLayout(out);
}

}  // namespace

DemoDeployment BuildDemo(const fs::path& source, const fs::path& work, const std::vector<fs::path>& modules,
                         const fs::path& signingKey) {
  // The thin package's source: the demo's built-in resources and no assets.
  auto packageSource = work / "package-source";
  // Assets stays empty, which is what keeps the package thin.
  fs::create_directories(packageSource / "Assets");
  fs::create_directories(packageSource / "Resources");
  // update_existing lets a second run reuse the work folder: files already there are replaced only
  // when the source is newer, instead of raising an error.
  fs::copy(source / "Resources", packageSource / "Resources", fs::copy_options::recursive | fs::copy_options::update_existing);
  auto package = Build(packageSource, work / "package", 0);
  // The resources returned below come from this build, not from the package's.
  auto server = Build(source, work / "server", 1, modules, signingKey);
  // The layout names the "AB" folders; the player wants their parents.
  return {package.package.parent_path(), server.resources, server.server.parent_path().parent_path()};
}

}  // namespace brio::player
