/*
 * Pins how an asset path becomes a bundle file name and how a name with a suffix is found again.
 * ComputePathHash derives the plain name from the directory, HashKeyOf reduces a full name to that
 * plain form, and BundleNameMap joins the two: it files listed names under their key and looks
 * paths up by their computed name.
 */
#include <brio/assets/bundle_naming.h>

#include <gtest/gtest.h>

#include <brio/core/digest.h>

namespace brio {
namespace {

// The name shared by all files directly in Assets/Content/Core, in whatever letter case the path
// is written.
constexpr const char* kCoreBundle = "feb1cfdf3acfdef61194819204e290a2.ab";

// The file name plays no part, and a path without '/' has an empty directory, so "Preload.asset"
// and "" share one bundle.
TEST(BundleNaming, ComputePathHashNamesTheDirectory) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"Assets/Content/Core/Preload.asset", kCoreBundle},
      {"Assets/Content/Core/HotfixEntry.tmpl", kCoreBundle},
      {"ASSETS/content/CORE/preload.asset", kCoreBundle},
      {"Assets/Content/Core/", kCoreBundle},
      {"Preload.asset", "d41d8cd98f00b204e9800998ecf8427e.ab"},
      {"", "d41d8cd98f00b204e9800998ecf8427e.ab"},
      // The backslash is turned into '/' only after the directory was cut,
      // so it neither separates nor hides a directory.
      {"Assets\\Content\\Core/Preload.asset", kCoreBundle},
  };
  for (const Case& c : cases) EXPECT_EQ(BundleNaming::ComputePathHash(c.path), c.expected) << c.path;
}

TEST(BundleNaming, SubDirectoryAndSiblingDirectoryAreBundlesOfTheirOwn) {
  std::string core = BundleNaming::ComputePathHash("Assets/Content/Core/Preload.asset");
  EXPECT_NE(BundleNaming::ComputePathHash("Assets/Content/Core/Sub/Preload.asset"), core);
  EXPECT_NE(BundleNaming::ComputePathHash("Assets/Content/Cor/Preload.asset"), core);
  // Cut at the last '/', the first path leaves "Assets/Content/Core\Sub", which becomes
  // "assets/content/core/sub" once the backslash is turned and the case lowered.
  EXPECT_EQ(BundleNaming::ComputePathHash("Assets/Content/Core\\Sub/a.txt"),
            BundleNaming::ComputePathHash("assets/content/core/sub/b.txt"));
}

// The key is the text before the first '_' plus ".ab", so "x_" gives "x.ab". A name without '_' or
// starting with one is its own key.
TEST(BundleNaming, HashKeyOfFullNames) {
  struct Case {
    const char* fullName;
    const char* key;
  };
  const Case cases[] = {
      {"feb1cfdf3acfdef61194819204e290a2_ui.ab", kCoreBundle},
      {"feb1cfdf3acfdef61194819204e290a2_a_b.ab", kCoreBundle},
      {kCoreBundle, kCoreBundle},
      {"_leading.ab", "_leading.ab"},
      {"x_", "x.ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(BundleNaming::HashKeyOf(c.fullName), c.key) << c.fullName;
}

TEST(BundleNameMap, ResolvesSuffixedNamesOnceListed) {
  BundleNameMap map;
  const std::string path = "Assets/Content/Core/Preload.asset";
  // With nothing listed, the computed name itself is the answer.
  EXPECT_EQ(map.ToBundleName(path), kCoreBundle);

  map.Rebuild({"feb1cfdf3acfdef61194819204e290a2_old.ab", "_odd.ab",
               "feb1cfdf3acfdef61194819204e290a2_core.ab", "plain.ab"});
  EXPECT_EQ(map.ToBundleName(path), "feb1cfdf3acfdef61194819204e290a2_core.ab");  // later name wins
  EXPECT_EQ(map.entries().at("_odd.ab"), "_odd.ab");
  EXPECT_EQ(map.entries().at("plain.ab"), "plain.ab");
  // Four names give three entries, since the "_old" and "_core" names share a key.
  EXPECT_EQ(map.entries().size(), 3u);

  // Rebuild replaces the entries rather than adding to them, so an empty list brings back the
  // computed name.
  map.Rebuild({});
  EXPECT_EQ(map.ToBundleName(path), kCoreBundle);
}

}  // namespace
}  // namespace brio

namespace brio {
namespace {

TEST(BundleNaming, LowerCasingCoversLettersBeyondAscii) {
  EXPECT_EQ(BundleNaming::ComputePathHash("Assets/ÜBER/Größe/a.txt"), BundleNaming::ComputePathHash("assets/über/größe/b.txt"));
  // Pins the exact text that is hashed: the lower-cased directory without its closing '/'.
  EXPECT_EQ(BundleNaming::ComputePathHash("Assets/ÜBER/a.txt"), ToHex(Md5(std::string_view("assets/über"))) + ".ab");
}

}  // namespace
}  // namespace brio
