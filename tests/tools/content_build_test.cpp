/*
 * Builds small content folders and examines what lands in the output: the package and server
 * folders, their index files, the manifest with its dependencies, and what a second run leaves
 * alone. Most tests fill a ContentFixture, call Build() and read the results back with the
 * engine's own Bundle and BundleManifest, or with tools such as md5sum and xz as an independent
 * check. Error cases compare the message and make sure that earlier output stays as it was. The
 * last test builds the demo content of the source tree.
 */
#include "tools/build/content_build.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <brio/assets/bundle_naming.h>
#include "content_fixture.h"
#include "tools/build/content_source.h"
#include <brio/core/digest.h>
#include <brio/engine/bundle/bundle.h>
#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/content/texture.h>
#include <brio/engine/error.h>
#include "support/media_samples.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/error_message.h"

namespace brio::build {
namespace {

namespace fs = std::filesystem;
using test::ContentFixture;

// Splits at each `end` and leaves the ends out: "a\r\nb\r\n" gives "a" and "b". Empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0, next;
  while ((next = text.find(end, at)) != std::string::npos) {
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  // `at` stands just behind the last line end found, so text left over after it, such as an
  // unfinished line, makes the test fail.
  EXPECT_EQ(at, text.size()) << "text does not end with its line end";
  return lines;
}

// The bundle name for a whole folder. Only the folder part of an asset path counts for the hash,
// so the made-up file "x" gives the same name as any real file there.
std::string Dir(const std::string& directory) { return BundleNaming::ComputePathHash(directory + "/x"); }

struct ContentBuildTest : testing::Test {
  ContentFixture content;
  // The version has a different value in every number, so that fields swapped in version.txt would
  // show.
  void SetUp() override {
    PutStandardContent(content);
    content.version = Version{1, 2, 3, 12, 345, "2026-12-23"};
  }
};

TEST_F(ContentBuildTest, PackageFolderHoldsBundlesManifestAndIndexFiles) {
  BuildReport report = content.Build();
  // One bundle for each of the folders UI, Shared, Core and Scenes; the template under Resources
  // is copied as a file and not bundled.
  EXPECT_EQ(report.built.size(), 4u);
  OutputLayout out = content.layout();
  const std::string ui = Dir("Assets/Content/UI"), shared = Dir("Assets/Content/Shared"),
                    core = Dir("Assets/Content/Core"), scenes = Dir("Assets/Scenes");
  // A fixed name, because the other expectations compute theirs with BundleNaming as well and
  // would not notice a changed hash.
  EXPECT_EQ(core, "feb1cfdf3acfdef61194819204e290a2.ab");

  std::vector<std::string> names = {ui, shared, core, scenes};
  // files.txt lists the bundles sorted by hashed name, not by folder, with the manifest as the
  // fifth and last line.
  std::sort(names.begin(), names.end());
  std::vector<std::string> lines = Lines(brio::test::ReadFile(out.package / "files.txt"), "\r\n");
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name = i < 4 ? names[i] : "ABManifest.abmanifest";
    fs::path file = out.package / name;
    // md5sum prints 32 hex digits and then the file name; only the digits are kept.
    std::string md5 = brio::test::ShellOutput("md5sum '" + file.string() + "'").substr(0, 32);
    EXPECT_EQ(lines[i], name + "|" + md5 + "|" + std::to_string(fs::file_size(file)));
    std::string bytes = brio::test::ReadFile(file);
    // A bundle begins with its own file name in plain text: 8 bytes of "BRIO-AB\n", the name and a
    // line end. For the 21 characters of "ABManifest.abmanifest" that makes 30 bytes.
    EXPECT_EQ(bytes.substr(0, 8 + name.size() + 1), "BRIO-AB\n" + name + "\n");
  }
  EXPECT_EQ(brio::test::ReadFile(out.package / "version.txt"),
            R"({"major":1,"minor":2,"patch":3,"build":12,"revision":345,"time":"2026-12-23"})");
  EXPECT_EQ(brio::test::ReadFile(out.package / "sign.txt").size(), 40u);
  EXPECT_EQ(brio::test::ReadFile(content.out() / "Resources/Core/MgrUpgrade.tmpl"),
            brio::test::ReadFile(content.source() / "Resources/Core/MgrUpgrade.tmpl"));

  auto bundle = engine::Bundle::Open((out.package / shared).string(), BundleNaming::ABPadding);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->assetNames(),
            (std::vector<std::string>{"Assets/Content/Shared/Beep.wav", "Assets/Content/Shared/Icon.png"}));
  auto icon = dynamic_cast<engine::Texture*>(bundle->Load("Assets/Content/Shared/Icon.png").get());
  ASSERT_TRUE(icon);
  // Matches the 4 by 4 image of the standard content, so the picture was really decoded.
  EXPECT_EQ(icon->width(), 4u);
  auto sceneBundle = engine::Bundle::Open((out.package / scenes).string(), BundleNaming::ABPadding);
  ASSERT_TRUE(sceneBundle);
  EXPECT_TRUE(sceneBundle->holdsScenes());

  auto manifestBundle = engine::Bundle::Open((out.package / "ABManifest.abmanifest").string(), 64);
  ASSERT_TRUE(manifestBundle);
  auto manifest = dynamic_cast<engine::BundleManifest*>(manifestBundle->Load(engine::BundleManifest::AssetName, engine::AssetKind::Manifest).get());
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->bundleNames(), names);
  // WinMain.tmpl in UI shows Shared/Icon.png, which is the only reference between two bundles in
  // the standard content.
  EXPECT_EQ(manifest->DependenciesOf(ui), std::vector<std::string>{shared});
  EXPECT_TRUE(manifest->DependenciesOf(shared).empty());
}

// The server folder holds every bundle twice, plain and packed as ".zip", next to the same index
// as the package. The index describes the plain files.
TEST_F(ContentBuildTest, ServerFolderHoldsPackedBundlesAndACrLfIndex) {
  content.Build();
  OutputLayout out = content.layout();
  std::string index = brio::test::ReadFile(out.server / "files.txt");
  EXPECT_EQ(index, brio::test::ReadFile(out.package / "files.txt"));
  std::vector<std::string> lines = Lines(index, "\r\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(brio::test::ReadFile(out.server / "version.txt"), brio::test::ReadFile(out.package / "version.txt"));
  for (const std::string& line : lines) {
    std::string name = line.substr(0, line.find('|'));
    // A line reads name|md5|size, so the hash starts one character after the name and is 32
    // characters long.
    std::string hash = line.substr(name.size() + 1, 32);
    std::string plain = brio::test::ReadFile(out.server / name);
    EXPECT_EQ(plain, brio::test::ReadFile(out.package / name)) << name;
    EXPECT_EQ(ToHex(Md5(std::string_view(plain))), hash) << name;
    // The manifest is offered only in plain form.
    if (name == "ABManifest.abmanifest") {
      EXPECT_FALSE(fs::exists(out.server / (name + ".zip")));
      continue;
    }
    fs::path zip = out.server / (name + ".zip");
    // Despite its ".zip" name the file is an LZMA stream, and the ordinary xz tool must be able to
    // unpack it.
    std::string unpacked = brio::test::ShellOutput("xz --format=lzma -dc '" + zip.string() + "'");
    EXPECT_EQ(unpacked, plain) << name;
    std::string packed = brio::test::ReadFile(zip);
    // The header is 13 bytes long: 5 bytes of properties and dictionary size, then 8 bytes of
    // unpacked size.
    ASSERT_GE(packed.size(), 13u);
    uint64_t size = 0;
    // Puts the little-endian size together from bytes 5 to 12. A size of 300 is stored as 0x2C
    // 0x01 and then zeros: 0x2C | 0x01 << 8 = 300. Without the cast to uint8_t, a byte from 0x80
    // up could be sign-extended and set all the higher bits.
    for (int i = 0; i < 8; ++i) size |= uint64_t{static_cast<uint8_t>(packed[5 + i])} << (8 * i);
    EXPECT_EQ(size, plain.size()) << "the packed stream states its unpacked size";
  }
}

// Style.tmpl adds a step from Shared to Fonts to the standard step from UI to Shared. UI must then
// list both, although none of its own files names Fonts.
TEST_F(ContentBuildTest, DependenciesFollowReferencesDirectAndIndirect) {
  content.Put("Assets/Content/Shared/Style.tmpl", "object \"Style\" { component Font { file: asset \"Assets/Content/Fonts/Main.txt\" } }\n");
  content.Put("Assets/Content/Fonts/Main.txt", "font");
  content.Put("Assets/Content/Core/Same.tmpl", "object \"S\" { component C { a: asset \"Assets/Content/Core/Preload.asset\", r: asset \"Core/MgrUpgrade\" } }\n");
  content.Build();
  auto bundle = engine::Bundle::Open((content.layout().package / "ABManifest.abmanifest").string(), 64);
  auto manifest = dynamic_cast<engine::BundleManifest*>(bundle->Load(engine::BundleManifest::AssetName).get());
  ASSERT_TRUE(manifest);
  // Sorted because the manifest gives dependencies in the order of their hashed names.
  std::vector<std::string> uiDependencies = {Dir("Assets/Content/Shared"), Dir("Assets/Content/Fonts")};
  std::sort(uiDependencies.begin(), uiDependencies.end());
  EXPECT_EQ(manifest->DependenciesOf(Dir("Assets/Content/UI")), uiDependencies);
  EXPECT_EQ(manifest->DependenciesOf(Dir("Assets/Content/Shared")), std::vector<std::string>{Dir("Assets/Content/Fonts")});
  EXPECT_TRUE(manifest->DependenciesOf(Dir("Assets/Content/Core")).empty());  // own directory and a resource
}

// With suffixes on, a bundle's name is its hash, "_" and the folder's name in lower case, as in
// "<hash>_ui.ab". The manifest keeps its plain name.
TEST_F(ContentBuildTest, SuffixedNamesMapBackToTheirHashedNames) {
  content.Build(true);
  std::vector<std::string> lines = Lines(brio::test::ReadFile(content.layout().package / "files.txt"), "\r\n");
  std::string ui = BundleNaming::HashKeyOf("x");
  bool found = false;
  for (const std::string& line : lines) {
    std::string name = line.substr(0, line.find('|'));
    if (name == "ABManifest.abmanifest") continue;
    EXPECT_NE(name.find('_'), std::string::npos) << name;
    // The first 32 characters are the hash without ".ab", so the suffix can go between the two.
    if (name == Dir("Assets/Content/UI").substr(0, 32) + "_ui.ab") found = true;
  }
  EXPECT_TRUE(found);
  BundleNameMap map;
  auto bundle = engine::Bundle::Open((content.layout().package / "ABManifest.abmanifest").string(), 64);
  auto manifest = dynamic_cast<engine::BundleManifest*>(bundle->Load(engine::BundleManifest::AssetName).get());
  // The hash of a path does not tell the suffix, so the map learns the full names from the
  // manifest before it can turn an asset path into a file name.
  map.Rebuild(manifest->bundleNames());
  EXPECT_EQ(map.ToBundleName("Assets/Content/Core/Preload.asset"), "feb1cfdf3acfdef61194819204e290a2_core.ab");
  EXPECT_TRUE(fs::exists(content.layout().package / "feb1cfdf3acfdef61194819204e290a2_core.ab"));
}

TEST_F(ContentBuildTest, SecondRunChangesNothing) {
  content.Build();
  ContentFixture::Snapshot first = content.Take();
  BuildReport again = content.Build();
  EXPECT_TRUE(again.built.empty());
  EXPECT_EQ(again.unchanged.size(), 4u);
  EXPECT_TRUE(again.written.empty()) << again.ToString();
  ContentFixture::Snapshot second = content.Take();
  EXPECT_EQ(second.files, first.files);
  EXPECT_EQ(second.contents, first.contents);
  // Equal contents would not show a file that was written again with the same bytes; equal times
  // do.
  EXPECT_EQ(second.times, first.times);
}

// Four builds in one output folder, each relying on the state the one before it left: a changed
// and a removed file, a broken state file, and a damaged bundle.
TEST_F(ContentBuildTest, OnlyTheChangedBundleIsRebuiltAndRemovedOnesAreDeleted) {
  content.Build();
  OutputLayout out = content.layout();
  const std::string ui = Dir("Assets/Content/UI"), core = Dir("Assets/Content/Core"), scenes = Dir("Assets/Scenes");
  auto coreTime = fs::last_write_time(out.package / core);
  auto oldUi = brio::test::ReadFile(out.package / ui);

  content.Put("Assets/Content/UI/Strings.txt", "hello again\n");
  // This was the only file in Assets/Scenes, so its bundle has to disappear from the package, the
  // server folder and the index.
  content.Remove("Assets/Scenes/Main.scene");
  BuildReport report = content.Build();
  ASSERT_EQ(report.built.size(), 1u);
  EXPECT_EQ(report.built[0].name, ui);
  EXPECT_EQ(report.removed, std::vector<std::string>{scenes});
  EXPECT_NE(brio::test::ReadFile(out.package / ui), oldUi);
  // Core was not touched, so its file must not even be written again.
  EXPECT_EQ(fs::last_write_time(out.package / core), coreTime);
  EXPECT_FALSE(fs::exists(out.package / scenes));
  EXPECT_FALSE(fs::exists(out.server / scenes));
  EXPECT_FALSE(fs::exists(out.server / (scenes + ".zip")));
  std::string index = brio::test::ReadFile(out.package / "files.txt");
  EXPECT_EQ(index.find(scenes), std::string::npos);
  // The index must carry the hash of the new UI bundle, not the one from the first build.
  EXPECT_NE(index.find(ui + "|" + ToHex(Md5(std::string_view(brio::test::ReadFile(out.package / ui))))), std::string::npos);

  // A lost state file makes the build check everything again, but what is
  // right already stays untouched.
  brio::test::WriteFile(out.state, "{ not json");
  ContentFixture::Snapshot before = content.Take();
  report = content.Build();
  EXPECT_EQ(report.built.size(), 3u);  // every bundle left after the removal
  // All three bundles are made again, but the results equal what is on disk, so only the state
  // file itself is written.
  EXPECT_EQ(report.written, std::vector<std::string>{"brio-build-state.json"});
  ContentFixture::Snapshot after = content.Take();
  for (size_t i = 0; i < after.files.size(); ++i) {
    if (after.files[i] != "brio-build-state.json") {
      EXPECT_EQ(after.times[i], before.times[i]) << after.files[i];
    }
  }

  // A damaged output is noticed and made again, even though its content did not change.
  brio::test::WriteFile(out.server / core, "damaged");
  report = content.Build();
  ASSERT_EQ(report.built.size(), 1u);
  EXPECT_EQ(report.built[0].name, core);
  EXPECT_EQ(brio::test::ReadFile(out.server / core), brio::test::ReadFile(out.package / core));
}

// The snapshots cover the whole output folder including the state file, so a path of the machine
// or a time of the run in any of them would break the comparison.
TEST_F(ContentBuildTest, SameContentGivesTheSameBytesInAFreshFolder) {
  content.Build();
  ContentFixture other;
  PutStandardContent(other);
  other.version = content.version;
  other.Build();
  ContentFixture::Snapshot a = content.Take(), b = other.Take();
  EXPECT_EQ(a.files, b.files);
  EXPECT_EQ(a.contents, b.contents);

  std::string sign = brio::test::ReadFile(content.layout().package / "sign.txt");
  // The content stays the same and only the build number goes from 12 to 13, so sign.txt must
  // depend on the version too.
  content.version.build = 13;
  content.Build();
  EXPECT_NE(brio::test::ReadFile(content.layout().package / "sign.txt"), sign);
}

// Each case adds one bad file to content that is otherwise good, checks the message and takes the
// file away again.
TEST_F(ContentBuildTest, BadContentStopsTheBuildNamingTheFileAndKeepsTheOutput) {
  struct Case {
    const char* label;
    std::string path;
    std::string content;
    std::string named;  // what the message must name ("" = begin with the file at path)
    const char* message;
  };
  // In "cycle", Back.tmpl in Shared points to UI while the standard WinMain.tmpl already points
  // from UI to Shared. In "bad text", bytes 0 to 2 are "ok "; byte 3 opens a two-byte character
  // that 0x28 cannot continue, hence "byte 3", counted from 0. The letter case entries differ from
  // existing names only in case, so they need a file system that keeps such names apart.
  const Case cases[] = {
      {"unknown kind", "Assets/Content/UI/Font.ttf", "x", "", "unknown asset kind \".ttf\""},
      {"template syntax", "Assets/Content/UI/Bad.tmpl", "object \"A\" {", "", "Bad.tmpl:1:"},
      {"missing asset", "Assets/Content/UI/Ref.tmpl", "object \"A\" { component C { t: asset \"Assets/Content/UI/Nope.png\" } }", "",
       "refers to missing asset \"Assets/Content/UI/Nope.png\""},
      {"reference case", "Assets/Content/UI/Ref.tmpl", "object \"A\" { component C { t: asset \"Assets/content/Shared/Icon.png\" } }", "",
       "refers to missing asset"},
      {"file case", "Assets/Content/UI/strings.txt", "x", "\"Assets/Content/UI/strings.txt\"", "differ only in letter case"},
      {"directory case", "Assets/Content/ui/Other.txt", "x", "\"Assets/Content/ui\"", "differ only in letter case"},
      {"mixed scenes", "Assets/Scenes/Notes.txt", "x", "", "mixes scenes with other assets"},
      {"cycle", "Assets/Content/Shared/Back.tmpl", "object \"B\" { component C { t: asset \"Assets/Content/UI/Strings.txt\" } }", "",
       "in a cycle: Assets/Content/Shared -> Assets/Content/UI -> Assets/Content/Shared (through "},
      {"bad png", "Assets/Content/UI/Broken.png", "not a png", "", "not a PNG or JPEG image"},
      {"bad wav", "Assets/Content/UI/Broken.wav", "RIFF0000WAVE", "", "no fmt chunk"},
      {"bad text", "Assets/Content/UI/Bad.txt", "ok \xC3\x28", "", "not UTF-8 text (byte 3)"},
      {"bad data asset", "Assets/Content/Core/Bad.asset", "settings { a: }", "", "Bad.asset:1:"},
      {"shadowed resource", "Resources/Core/MgrUpgrade.txt", "x", "would both load as \"Core/MgrUpgrade\"",
       "resources \"Core/MgrUpgrade.tmpl\" and \"Core/MgrUpgrade.txt\""},
      {"resource reference", "Resources/UI/Window/WinLoading.tmpl",
       "object \"W\" { component C { t: asset \"Assets/Content/UI/Nope.png\" } }", "", "refers to missing asset"},
  };
  // A good build comes first, so that there is output which the failing builds could spoil.
  content.Build();
  ContentFixture::Snapshot good = content.Take();
  for (const Case& c : cases) {
    content.Put(c.path, c.content);
    std::string message = content.BuildError();
    EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    if (c.named.empty()) {
      // rfind with position 0 finds a match only at the very start, so the message has to begin
      // with the file's full path.
      EXPECT_EQ(message.rfind((content.source() / c.path).string() + ": ", 0), 0u) << c.label << ": " << message;
    } else {
      EXPECT_NE(message.find(c.named), std::string::npos) << c.label << ": " << message;
    }
    content.Remove(c.path);
    // Put created the folder as well and Remove takes only the file; without this line "ui" would
    // stay beside "UI" during the later cases.
    if (c.path == "Assets/Content/ui/Other.txt") fs::remove(content.source() / "Assets/Content/ui");
  }
  ContentFixture::Snapshot after = content.Take();
  EXPECT_EQ(after.contents, good.contents);
  EXPECT_EQ(after.times, good.times);
}

// An empty answer means the name is fine everywhere. Device names count in any letter case and
// with an extension, as "com1.txt" shows, but only as the whole name: "console" merely begins with
// one.
TEST(ContentBuild, NamesOtherSystemsMayRefuseAreTold) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Main_Menu-2.tmpl", ""},
      {"Main Menu", "holds a space"},
      {"Música", "holds characters outside ASCII"},
      {"a:b", "holds ':'"},
      {"tab\tname", "holds a control character"},
      {"ends.", "ends in '.'"},
      {"CON", "is a device name"},
      {"com1.txt", "is a device name"},
      {"console", ""},
  };
  for (const auto& [name, why] : cases) {
    std::string told = NonPortableName(name);
    if (why.empty()) {
      EXPECT_EQ(told, "") << name;
    } else {
      EXPECT_THAT(told, testing::HasSubstr(why)) << name;
    }
  }
}

// "nothing" is never created and "empty" exists without an Assets folder, so the two refusals can
// be told apart by their messages.
TEST(ContentBuild, AMissingContentFolderOrOneWithoutAssetsIsRefusedSayingWhich) {
  brio::test::TempDir dir;
  fs::create_directories(dir.path() / "empty");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nothing", "nothing: the content folder does not exist"},
      {"empty", "empty: no \"Assets\" folder in the content folder (a content folder holds Assets/"},
  };
  for (const auto& [folder, message] : cases) {
    BuildOptions options;
    options.source = dir.path() / folder;
    options.out = dir.path() / "out";
    EXPECT_THAT(brio::test::ErrorMessage([&] { BuildContent(options); }), testing::HasSubstr(message));
  }
}

}  // namespace
}  // namespace brio::build

namespace brio::build {
namespace {

TEST(ContentBuild, DemoContentBuildsWithItsDependencies) {
  brio::test::TempDir dir;
  BuildOptions options;
  options.source = fs::path(BRIO_SOURCE_DIR) / "examples/content";
  options.out = dir.path();
  options.version = {0, 1, 0, 1, 0, ""};
  // The framework's own resources are passed in beside the demo's content folder.
  options.frameworkResources = fs::path(BRIO_SOURCE_DIR) / "resources";
  BuildReport report = BuildContent(options);
  EXPECT_EQ(report.built.size(), 6u);
  auto bundle = engine::Bundle::Open((OutputLayout(dir.path()).package / "ABManifest.abmanifest").string(), 64);
  ASSERT_TRUE(bundle);
  auto manifest = dynamic_cast<engine::BundleManifest*>(bundle->Load(engine::BundleManifest::AssetName).get());
  ASSERT_TRUE(manifest);
  // Core must reach all three other folders, directly or through one another; the manifest does
  // not tell the two apart.
  std::vector<std::string> expected = {Dir("Assets/Content/Shared"), Dir("Assets/Content/UI"), Dir("Assets/Content/Data")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(manifest->DependenciesOf(Dir("Assets/Content/Core")), expected);
  EXPECT_TRUE(fs::exists(dir.path() / "Resources/Core/MgrUpgrade.tmpl"));
}

}  // namespace
}  // namespace brio::build
