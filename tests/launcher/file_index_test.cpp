/*
 * Checks how the texts of file indexes become entries and what is then done with them: entries
 * with unsafe names or malformed hashes are dropped, changed ones are picked out, and addresses
 * and file paths are derived. The inputs are tables of small texts, with a log capture for the
 * lines that were reported. Links are tested in a real temporary folder, because a name alone does
 * not show them.
 */
#include <brio/launcher/file_index.h>

#include <gtest/gtest.h>

#include "file_entry_printer.h"
#include <brio/launcher/detail/path_join.h>
#include <brio/testing/log_capture.h>
#include "support/temp_dir.h"

namespace brio::test {
namespace {

using upgrade::FileEntry;

using Entries = std::vector<FileEntry>;

TEST(FileIndex, ServerIndexLines) {
  // A line with fewer than three fields is dropped without an error in the log, while one whose
  // size cannot be read counts as an error. The bare LF case follows from that: its whole text is
  // one line with the fields "a", "h", "1\nb", "h" and "2", and the third is not a number.
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
    size_t errors;
  };
  const Case cases[] = {
      {"final CR LF yields no entry", "a.ab|h1|10\r\nb|h2|20\r\n", {{"a.ab", "h1", 10}, {"b", "h2", 20}}, 0},
      {"short and empty lines are skipped", "a|h|1\r\n\r\nshort|x\r\n|\r\nc|h|3", {{"a", "h", 1}, {"c", "h", 3}}, 0},
      {"extra fields are ignored", "c|h|3|extra|more\r\n", {{"c", "h", 3}}, 0},
      {"a bare LF does not end a line", "a|h|1\nb|h|2\r\n", {}, 1},
      {"a size that is not a number skips its line", "a|h|x1\r\nb|h|2\r\nc|h|\r\n", {{"b", "h", 2}}, 2},
      {"negative or too large sizes skip their line", "a|h|-1\r\nb|h|2147483648\r\nc|h|2147483647", {{"c", "h", 2147483647}}, 2},
      {"empty text", "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(upgrade::ParseServerIndex(c.text), c.entries);
    EXPECT_EQ(log.OfType(engine::LogType::Error).size(), c.errors);
  }
}

TEST(FileIndex, CacheIndexEndsLinesAtCrLfOrBoth) {
  // The first three entries end in CR, LF and CR LF; the empty lines that follow the last entry
  // add nothing.
  EXPECT_EQ(upgrade::ParseCacheIndex("a|h|1\rb|h|2\nc|h|3\r\nd|h|4\r\n\r\n\n"),
            (Entries{{"a", "h", 1}, {"b", "h", 2}, {"c", "h", 3}, {"d", "h", 4}}));
  LogCapture log;
  EXPECT_EQ(upgrade::ParseCacheIndex("a|h|one\nb|h|2|x\nshort\n"), (Entries{{"b", "h", 2}}));
  EXPECT_TRUE(log.Contains("a|h|one"));
}

TEST(FileIndex, WrittenIndexUsesLfAndReadsBack) {
  Entries entries{{"x.ab", "0123456789abcdef0123456789abcdef", 1234567}, {"ABManifest.abmanifest", "ff", 0}};
  auto text = upgrade::FormatFileIndex(entries);
  EXPECT_EQ(text, "x.ab|0123456789abcdef0123456789abcdef|1234567\nABManifest.abmanifest|ff|0\n");
  EXPECT_EQ(upgrade::ParseCacheIndex(text), entries);
  EXPECT_EQ(upgrade::FormatFileIndex({}), "");
}

TEST(FileIndex, ChangedEntriesAreNewOrOfAnotherHash) {
  // The result has the server's order and sizes: "b" comes back with size 3. Its later local entry
  // holds the served hash h3, so "b" would be missing from the result if that one counted.
  Entries locals{{"a", "h1", 1}, {"b", "h2", 2}, {"gone", "h", 1}, {"b", "h3", 2}};
  Entries server{{"c", "h4", 4}, {"a", "h1", 1}, {"b", "h3", 3}};
  // "b" is compared with its first local entry; "gone" stays out of the result.
  EXPECT_EQ(upgrade::ChangedEntries(locals, server), (Entries{{"c", "h4", 4}, {"b", "h3", 3}}));
  EXPECT_EQ(upgrade::ChangedEntries({}, server), server);
}

TEST(FileIndex, UnsafeNamesAreRefusedAndTheRestGoesOn) {
  TempDir dir;
  auto ab = dir.path() / "AB";
  std::filesystem::create_directories(ab / "sub");
  std::filesystem::create_directories(dir.path() / "elsewhere");
  // Both links lead out of the cache folder. A name such as link/x.ab passes as text, yet a write
  // to it would land in elsewhere; "linked.ab" merely begins like a link and has to pass.
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", ab / "link");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", ab / "sub/deep");
  struct Case {
    std::string name;
    bool byText;     // passes the text rules
    bool inFolder;   // and leads through no link of this cache folder
  };
  const Case cases[] = {
      {"x.ab", true, true},
      {"sub/dir/x.ab", true, true},
      {"./x", true, true},
      {"a..b.ab", true, true},
      {"linked.ab", true, true},
      {"/etc/passwd", false, false},
      {"../x", false, false},
      {"a/../../x", false, false},
      {"a/..", false, false},
      {"a\\..\\x", false, false},
      {"", false, false},
      {".", false, false},
      {"a/\r/x", false, false},
      {"link/x.ab", true, false},
      {"./link//x.ab", true, false},
      {"link", true, true},  // replaced by the rename, not followed
      {"sub/deep/x.ab", true, false},
  };
  Entries entries;
  Entries expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(upgrade::UnsafeNameReason(c.name).empty(), c.byText) << upgrade::UnsafeNameReason(c.name);
    entries.push_back({c.name, "h", 1});
    if (c.inFolder) expected.push_back({c.name, "h", 1});
  }
  LogCapture log;
  // Six of the seventeen names pass and keep their order, so eleven errors are expected, one for
  // each refused entry.
  EXPECT_EQ(upgrade::RefuseUnsafeNames(entries, ab), expected);
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), entries.size() - expected.size());
  EXPECT_TRUE(log.Contains("Refuse unsafe file name ../x"));
  EXPECT_TRUE(log.Contains("Refuse unsafe file name link/x.ab (leads through a link in the cache folder)"));
}

// A hash no content can match would be fetched for ever; paths are built
// from it too.
TEST(FileIndex, EntriesWithMalformedHashesAreRefused) {
  const std::string good = "0123456789abcdef0123456789abcdef";
  // A hash of 32 lower-case hex digits is accepted; upper case, one digit more, a path and an
  // empty text are refused. "a" and "f" share a hash and both stay, so two entries may have the
  // same content.
  Entries entries{{"a", good, 1}, {"b", "0123456789ABCDEF0123456789ABCDEF", 1}, {"c", good + "0", 1},
                  {"d", "../../../../../../tmp/x/0123456789", 1}, {"e", "", 1}, {"f", good, 2}};
  LogCapture log;
  EXPECT_EQ(upgrade::RefuseMalformedHashes(entries), (Entries{{"a", good, 1}, {"f", good, 2}}));
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), 4u);
}

TEST(FileIndex, EntryKindDecidesAddressAndFiles) {
  struct Case {
    std::string name;
    bool bundle;
    std::string address, downloaded, file;
  };
  const Case cases[] = {
      {"x.ab", true, "http://h/AB/x.ab.zip", "/c/AB/x.ab.zip", "/c/AB/x.ab"},
      {"0a1b_hd.ab", true, "http://h/AB/0a1b_hd.ab.zip", "/c/AB/0a1b_hd.ab.zip", "/c/AB/0a1b_hd.ab"},
      {"ABManifest.abmanifest", false, "http://h/AB/ABManifest.abmanifest", "/c/AB/ABManifest.abmanifest", "/c/AB/ABManifest.abmanifest"},
      {"sub/ABManifest.abmanifest", false, "http://h/AB/sub/ABManifest.abmanifest", "/c/AB/sub/ABManifest.abmanifest", "/c/AB/sub/ABManifest.abmanifest"},
      {"data.json", false, "http://h/AB/data.json", "/c/AB/data.json", "/c/AB/data.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cache folder ends in a slash and the address does not; both give one separator. For a
    // bundle the downloaded file is a .zip beside the final file, otherwise the two paths are the
    // same.
    auto layout = upgrade::LayoutOf({c.name, "h", 1}, "http://h/AB", "/c/AB/");
    EXPECT_EQ(layout.bundle, c.bundle);
    EXPECT_EQ(layout.address, c.address);
    EXPECT_EQ(layout.downloaded, c.downloaded);
    EXPECT_EQ(layout.file, c.file);
  }
}

TEST(FileIndex, JoinPathAddsOneSeparator) {
  EXPECT_EQ(upgrade::JoinPath("http://h/AB", "files.txt"), "http://h/AB/files.txt");
  EXPECT_EQ(upgrade::JoinPath("http://h/AB/", "files.txt"), "http://h/AB/files.txt");
  // An empty base adds no separator, so the result stays a relative path.
  EXPECT_EQ(upgrade::JoinPath("", "files.txt"), "files.txt");
}

}  // namespace
}  // namespace brio::test
