/*
 * Checks the binary bundle format from both ends: archives are built in memory by the writer, put
 * into a file behind a prefix, and read back at that offset. One group of tests covers the round
 * trip, the order of the entries and the scene flag. Another damages a small valid archive one
 * field at a time and expects an error that names the file and the fault. The damage is done at
 * fixed byte offsets, so a change to the layout or to the sample assets means working those
 * offsets out again.
 */
#include <brio/engine/bundle/bundle_archive.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <brio/engine/bundle/bundle_writer.h>
#include <brio/engine/error.h>
#include "support/media_samples.h"
#include "support/temp_dir.h"
#include "support/error_message.h"

namespace brio::engine {
namespace {

using test::Bytes;

// Added in reverse name order on purpose for the order test. The writer sorts, so
// "Assets/B/one.bytes" is the first entry, and the byte offsets in the damage table rely on that.
std::vector<uint8_t> TwoAssetArchive() {
  BundleWriter writer;
  writer.Add("Assets/B/two.txt", AssetKind::Text, Bytes("second"));
  writer.Add("Assets/B/one.bytes", AssetKind::Bytes, Bytes("first"));
  return writer.Serialize();
}

// The prefix stands for other content ahead of the archive. Its length has to equal the offset
// given to OpenFile, which is 64 where a test expects the archive itself to be read.
void WriteBundleFile(const std::filesystem::path& file, const std::vector<uint8_t>& archive, size_t prefix = 64) {
  std::string content(prefix, 'P');
  content.append(archive.begin(), archive.end());
  test::WriteFile(file, content);
}

// Writes the value little-endian over existing bytes, lowest byte first: Put(b, 12, 1000, 4)
// stores E8 03 00 00. It doesn't grow the vector, so at + width must lie within it.
void Put(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(BundleArchive, WrittenFileReadsBackAtItsOffset) {
  test::TempDir dir;
  std::vector<uint8_t> png = test::MakePng(3, 2);
  BundleWriter writer;
  writer.Add("Assets/Content/Core/b.txt", AssetKind::Text, Bytes("hello"));
  writer.Add("Assets/Content/Core/a.png", AssetKind::Texture, png);
  writer.Add("Assets/Content/Core/empty.bytes", AssetKind::Bytes, {});
  writer.Add("Assets/Content/Core/Ünïcode.asset", AssetKind::Data, Bytes("x"));
  WriteBundleFile(dir.path() / "core.ab", writer.Serialize());

  auto archive = BundleArchive::OpenFile(dir / "core.ab", 64);
  EXPECT_FALSE(archive->sceneBundle());
  ASSERT_EQ(archive->entries().size(), 4u);
  EXPECT_EQ(archive->entries()[0].name, "Assets/Content/Core/a.png");  // sorted by name
  // The name's first non-ASCII letter starts with a byte above 0x7F in UTF-8, so it sorts after
  // the plain names.
  EXPECT_EQ(archive->entries()[3].name, "Assets/Content/Core/Ünïcode.asset");
  const BundleEntry* text = archive->Find("Assets/Content/Core/b.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, AssetKind::Text);
  EXPECT_EQ(archive->Read(*text), Bytes("hello"));
  EXPECT_EQ(archive->Read(*archive->Find("Assets/Content/Core/a.png")), png);
  // An empty asset is still an entry: Find returns it and Read gives no bytes, unlike the missing
  // name below, for which Find returns null.
  EXPECT_TRUE(archive->Read(*archive->Find("Assets/Content/Core/empty.bytes")).empty());
  EXPECT_EQ(archive->Find("Assets/Content/Core/missing.txt"), nullptr);
}

TEST(BundleArchive, OutputDependsOnlyOnTheAssetsAdded) {
  BundleWriter reversed;
  reversed.Add("Assets/B/one.bytes", AssetKind::Bytes, Bytes("first"));
  reversed.Add("Assets/B/two.txt", AssetKind::Text, Bytes("second"));
  EXPECT_EQ(reversed.Serialize(), TwoAssetArchive());
}

TEST(BundleArchive, SceneBundleIsFlaggedAndCannotMixKinds) {
  BundleWriter writer;
  writer.Add("Assets/Scenes/Main.scene", AssetKind::Scene, Bytes("scene"));
  // The first asset settles which sort of bundle this is. The refused Add leaves the writer
  // usable, as the Serialize that follows shows.
  EXPECT_THROW(writer.Add("Assets/Scenes/x.txt", AssetKind::Text, {}), Error);
  auto archive = BundleArchive::FromBytes(writer.Serialize(), "scenes.ab");
  EXPECT_TRUE(archive->sceneBundle());
}

TEST(BundleArchive, WriterRefusesBadNames) {
  BundleWriter writer;
  writer.Add("a", AssetKind::Text, {});
  EXPECT_THROW(writer.Add("a", AssetKind::Text, {}), Error);
  EXPECT_THROW(writer.Add("", AssetKind::Text, {}), Error);
  EXPECT_THROW(writer.Add("bad\xFF", AssetKind::Text, {}), Error);
  // The name length is stored in two bytes, so 65535 is the most it can hold and 70000 can't be
  // written.
  EXPECT_THROW(writer.Add(std::string(70000, 'n'), AssetKind::Text, {}), Error);
  EXPECT_THROW(writer.Add("b", AssetKind::Any, {}), Error);
}

TEST(BundleArchive, BadArchivesAreRejectedNamingTheFileAndTheFault) {
  // Offsets: header 0..23 (magic, version 8, flags 10, count 12, index size
  // 16, reserved 20); first entry at 24 (kind, reserved, name length 26,
  // offset 28, length 36, name 44); the first entry is "Assets/B/one.bytes".
  struct Case {
    const char* label;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  };
  // A few values are chosen with care. "wrapping length" makes offset plus length 4 + (2^64 - 3),
  // which wraps to 1, so a plain check of the sum would let it through. "order" turns the first
  // name into "Assets/B/zne.bytes", which sorts after "Assets/B/two.txt". "truncated" keeps the
  // whole 24-byte header but cuts the index, while "too short" cuts the header itself.
  const Case cases[] = {
      {"magic", [](auto& b) { b[0] = 'X'; }, "not a bundle archive"},
      {"version", [](auto& b) { Put(b, 8, 2, 2); }, "format version 2 is not supported"},
      {"flags", [](auto& b) { Put(b, 10, 4, 2); }, "unknown flags 4"},
      {"count", [](auto& b) { Put(b, 12, 1000, 4); }, "1000 assets do not fit"},
      {"count short", [](auto& b) { Put(b, 12, 1, 4); }, "left over after the index"},
      {"index size", [](auto& b) { Put(b, 16, 0xFFFFFFFF, 4); }, "runs past the end"},
      {"reserved", [](auto& b) { Put(b, 20, 1, 4); }, "reserved header field"},
      {"kind", [](auto& b) { b[24] = 99; }, "unknown kind 99"},
      {"kind any", [](auto& b) { b[24] = 0; }, "unknown kind 0"},
      {"entry reserved", [](auto& b) { b[25] = 1; }, "reserved byte"},
      {"empty name", [](auto& b) { Put(b, 26, 0, 2); }, "empty name"},
      {"long name", [](auto& b) { Put(b, 26, 5000, 2); }, "name running past the end of the index"},
      {"utf8", [](auto& b) { b[44] = 0xC0; }, "not valid UTF-8"},
      {"nul in name", [](auto& b) { b[45] = 0; }, "not valid UTF-8"},
      {"offset", [](auto& b) { Put(b, 28, 1000, 8); }, "lies outside the data section"},
      {"length", [](auto& b) { Put(b, 36, 1000, 8); }, "lies outside the data section"},
      {"wrapping length", [](auto& b) { Put(b, 28, 4, 8), Put(b, 36, UINT64_MAX - 2, 8); }, "lies outside"},
      {"order", [](auto& b) { b[44 + 9] = 'z'; }, "out of order or listed twice"},
      {"scene flag", [](auto& b) { Put(b, 10, 1, 2); }, "of a scene bundle is not a scene"},
      {"scene kind", [](auto& b) { b[24] = 7; }, "is not flagged as a scene bundle"},
      {"truncated", [](auto& b) { b.resize(30); }, "runs past the end"},
      {"too short", [](auto& b) { b.resize(10); }, "too short"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    // A new archive for each case, so that one case's damage can't cause the next one's error.
    std::vector<uint8_t> archive = TwoAssetArchive();
    c.damage(archive);
    std::string file = dir / (std::string(c.label) + ".ab");
    WriteBundleFile(file, archive);
    std::string message = test::ErrorMessage([&] { BundleArchive::OpenFile(file, 64); });
    EXPECT_THAT(message, testing::StartsWith("Bad bundle " + file + ": ")) << c.label;
    EXPECT_THAT(message, testing::HasSubstr(c.message)) << c.label;
    // The same bytes without prefix or file must be refused too, so the checks don't depend on how
    // the archive was opened.
    EXPECT_THROW(BundleArchive::FromBytes(archive, c.label), Error) << c.label;
  }
}

TEST(BundleArchive, MissingFileAndWrongOffsetAreErrorsNamingTheFile) {
  test::TempDir dir;
  std::string missing = dir / "missing.ab";
  EXPECT_THAT(test::ErrorMessage([&] { BundleArchive::OpenFile(missing, 64); }),
              testing::StartsWith("Cannot open bundle " + missing + ": "));
  std::string file = dir / "x.ab";
  WriteBundleFile(file, TwoAssetArchive());
  EXPECT_THROW(BundleArchive::OpenFile(file, 0), Error);        // reads the prefix as a header
  EXPECT_THROW(BundleArchive::OpenFile(file, 1u << 20), Error);  // past the end
  EXPECT_THROW(BundleArchive::OpenFile(dir.path().string(), 0), Error);
}

}  // namespace
}  // namespace brio::engine
