/*
 * Sends data through the LZMA packer and its unpackers as files, as byte vectors and as streaming
 * callbacks, and compares what comes back. The header is checked by position: one properties byte,
 * four bytes of dictionary size, then eight bytes of unpacked size, 13 in all. The xz command
 * serves as an independent judge in both directions, so it must be on the shell's path. Bad input
 * surfaces differently per entry point: LzmaAlone throws, FileKit returns false and ZipKit returns
 * an empty optional.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <brio/core/file_kit.h>
#include <brio/core/lzma_alone.h>
#include <brio/core/zip_kit.h>
#include <brio/engine/error.h>
#include <brio/testing/log_capture.h>
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using brio::FileKit;
using brio::LzmaAlone;
using brio::ZipKit;
using brio::test::LogCapture;
using brio::test::ReadFile;
using brio::test::Shell;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

// Compressible but not trivial: words with a slowly drifting pattern.
std::string SampleText(size_t size) {
  std::string text;
  // The fixed seed and the wrapping 32-bit arithmetic give the same text on every run.
  uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245 + 12345;
    text += "word" + std::to_string((state >> 16) % 500) + (state % 7 == 0 ? "\n" : " ");
  }
  // The last word may run past the requested size, so the text is cut to the exact length.
  text.resize(size);
  return text;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Lzma, PackedFileHasTheFixedHeaderAndExactSize) {
  TempDir dir;
  std::string content = SampleText(300000);
  WriteFile(dir / "src.txt", content);
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "src.txt", dir / "out/packed.lzma"));
  std::string packed = ReadFile(dir / "out/packed.lzma");
  ASSERT_GT(packed.size(), 13u);
  // 0x5D is 93 = 3 + 9 * (0 + 5 * 2), so lc 3, lp 0, pb 2; the next four bytes, low byte first,
  // give 0x00400000, a 4 MiB dictionary. The explicit length 5 is needed because the literal holds
  // zero bytes, where a plain C string would end.
  EXPECT_EQ(packed.substr(0, 5), std::string("\x5D\x00\x00\x40\x00", 5));
  uint64_t size = 0;
  // Goes from the highest byte, packed[12], down to packed[5]. For 300000, which is 0x0493E0, the
  // file holds E0 93 04 and five zeros. Without the cast a signed char such as 0xE0 would be
  // sign-extended and set all the upper bits.
  for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<uint8_t>(packed[5 + i]);
  EXPECT_EQ(size, content.size());
  ASSERT_TRUE(FileKit::UncompressLZMA(dir / "out/packed.lzma", dir / "back/src.txt"));
  EXPECT_EQ(ReadFile(dir / "back/src.txt"), content);
  EXPECT_EQ(ZipKit::UncompressLZMA(Bytes(packed)), Bytes(content));
  // This overload takes the destination first and the bytes second, while the file-to-file one
  // takes the source first.
  ASSERT_TRUE(FileKit::UncompressLZMA(dir / "from-bytes.txt", Bytes(packed)));
  EXPECT_EQ(ReadFile(dir / "from-bytes.txt"), content);
}

TEST(Lzma, EmptyFilePacksToSizeZero) {
  TempDir dir;
  WriteFile(dir / "empty", "");
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "empty", dir / "empty.lzma"));
  std::string packed = ReadFile(dir / "empty.lzma");
  EXPECT_EQ(packed.substr(5, 8), std::string(8, '\0'));
  // Old content in the destination shows that unpacking zero bytes still empties an existing file.
  WriteFile(dir / "back", "old content");
  ASSERT_TRUE(FileKit::UncompressLZMA(dir / "empty.lzma", dir / "back"));
  EXPECT_EQ(ReadFile(dir / "back"), "");
}

TEST(Lzma, MissingSourceGivesFalseAndNoDestination) {
  TempDir dir;
  LogCapture log;
  EXPECT_FALSE(FileKit::CompressLZMA(dir / "none", dir / "out.lzma"));
  EXPECT_FALSE(FileKit::UncompressLZMA(dir / "none", dir / "out"));
  EXPECT_FALSE(fs::exists(dir / "out.lzma"));
  EXPECT_FALSE(fs::exists(dir / "out"));
  // A missing source is told by the return value alone; nothing reaches the log.
  EXPECT_TRUE(log.records().empty());
}

TEST(Lzma, OurFilesUnpackWithXz) {
  TempDir dir;
  std::string content = SampleText(1 << 20);
  WriteFile(dir / "src", content);
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "src", dir / "src.lzma"));
  ASSERT_EQ(Shell("xz --format=lzma -d -c " + (dir / "src.lzma") + " > " + (dir / "xz-out")), 0);
  EXPECT_EQ(ReadFile(dir / "xz-out"), content);
}

TEST(Lzma, XzFilesUnpackWithBothUnpackers) {
  TempDir dir;
  std::string content = SampleText(1 << 20);
  WriteFile(dir / "src", content);
  for (const char* level : {"-0", "-6", "-9e"}) {
    ASSERT_EQ(Shell(std::string("xz --format=lzma ") + level + " -k -c " + (dir / "src") + " > " + (dir / "xz.lzma")), 0);
    std::string packed = ReadFile(dir / "xz.lzma");
    // Eight 0xFF bytes mean that the size is unknown, so the unpackers must find the end from the
    // marker in the stream instead of counting bytes.
    EXPECT_EQ(packed.substr(5, 8), std::string(8, '\xFF')) << "xz writes the size as unknown";
    ASSERT_TRUE(FileKit::UncompressLZMA(dir / "xz.lzma", dir / "ours")) << level;
    EXPECT_EQ(ReadFile(dir / "ours"), content) << level;
    EXPECT_EQ(ZipKit::UncompressLZMA(Bytes(packed)), Bytes(content)) << level;
  }
}

// Damages one good stream in a different place for each case, so that each check in the unpackers
// is reached on its own.
TEST(Lzma, BadInputIsReportedAndRefused) {
  std::vector<uint8_t> good = LzmaAlone::Pack(Bytes(SampleText(5000)));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // Nine bytes end inside the size field, which covers bytes 5 to 12.
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 9)});
  cases.push_back({"data cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
  std::vector<uint8_t> properties = good;
  // The properties byte is lc + 9 * (lp + 5 * pb) with lc up to 8 and lp and pb up to 4. Its
  // highest value is 8 + 9 * 24 = 224, so 225 is the first one out of range.
  properties[0] = 225;
  cases.push_back({"properties out of range", properties});
  std::vector<uint8_t> lclp = good;
  lclp[0] = 4 + 9 * 1;  // lc 4 + lp 1 exceeds what LZMA1 allows
  cases.push_back({"lc + lp above 4", lclp});
  std::vector<uint8_t> negative = good;
  // Byte 12 is the top byte of the size, so 0x80 sets the sign bit of the 64-bit number.
  negative[12] = 0x80;
  cases.push_back({"negative size", negative});
  // A 4 GiB dictionary for a stream of unknown size.
  std::vector<uint8_t> huge = {0x5D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  cases.push_back({"dictionary too large", huge});
  std::vector<uint8_t> longer = good;
  // Byte 6 is the second lowest of the size: 5000 is 0x1388, so 0x13 becomes 0x14 and the header
  // states 5256.
  longer[6] += 1;  // claims 256 more bytes than the data holds
  cases.push_back({"size larger than data", longer});
  TempDir dir;
  for (const Case& c : cases) {
    // A fresh capture per case keeps the counts apart. The two exceptions expected below are one
    // from ZipKit and one from FileKit.
    LogCapture log;
    EXPECT_EQ(ZipKit::UncompressLZMA(c.bytes), std::nullopt) << c.name;
    EXPECT_FALSE(FileKit::UncompressLZMA(dir / "out", c.bytes)) << c.name;
    EXPECT_EQ(log.OfType(brio::engine::LogType::Exception).size(), 2u) << c.name;
  }
}

TEST(Lzma, StopsAfterTheStatedSize) {
  std::vector<uint8_t> packed = LzmaAlone::Pack(Bytes("hello, hello, hello"));
  // The header states 19 bytes, so the unpacker has to stop there and leave the extra input out of
  // the result.
  packed.insert(packed.end(), {'t', 'r', 'a', 'i', 'l'});
  EXPECT_EQ(LzmaAlone::Unpack(packed), Bytes("hello, hello, hello"));
}

// Outside input with a known most it may unpack to: a stated size past it
// fails before any output, an unstated one as soon as the output passes it.
TEST(Lzma, UnpackingWithALimitStopsAtIt) {
  TempDir dir;
  const std::string content(100000, 'z');
  WriteFile(dir.path() / "src", content);
  ASSERT_EQ(Shell("xz --format=lzma -c " + (dir / "src") + " > " + (dir / "xz.lzma")), 0);
  const auto ours = LzmaAlone::Pack(Bytes(content));
  const auto xz = Bytes(ReadFile(dir.path() / "xz.lzma"));
  // The packed member is a reference, so the vectors it names must outlive the table.
  struct Case {
    const char* name;
    const std::vector<uint8_t>& packed;
    uint64_t limit;
    const char* error;  // nullptr: unpacks whole
    size_t mostWritten;
  };
  const Case cases[] = {
      {"stated size at the limit", ours, 100000, nullptr, 100000},
      {"stated size past the limit", ours, 99999, "LZMA: the header gives 100000 unpacked bytes, more than the 99999 expected", 0},
      {"unstated size within the limit", xz, 100000, nullptr, 100000},
      {"unstated size past the limit", xz, 4096, "LZMA: the unpacked data is longer than 4096 bytes", 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::span<const uint8_t> rest(c.packed);
    size_t written = 0;
    // Hands out the next piece of the input and moves rest past it; once the input is used up it
    // returns 0. Both rest and written are made anew for each case.
    auto read = [&rest](std::span<uint8_t> buffer) {
      size_t n = std::min(buffer.size(), rest.size());
      std::copy_n(rest.begin(), n, buffer.begin());
      rest = rest.subspan(n);
      return n;
    };
    auto write = [&written](std::span<const uint8_t> bytes) { written += bytes.size(); };
    if (c.error == nullptr) {
      LzmaAlone::Unpack(read, write, c.limit);
    } else {
      try {
        LzmaAlone::Unpack(read, write, c.limit);
        // ADD_FAILURE records the failure and goes on, so the check on written and the remaining
        // cases still run; FAIL would leave the test here.
        ADD_FAILURE() << "no error";
      } catch (const brio::Error& error) {
        EXPECT_STREQ(error.what(), c.error);
      }
    }
    // With an unstated size the excess shows only while unpacking, so up to 4096 bytes may have
    // been written before the error. A stated size is refused with nothing written.
    EXPECT_LE(written, c.mostWritten);
  }
}

TEST(Lzma, AsyncTwinsReportOnTheirWorkerThread) {
  TempDir dir;
  WriteFile(dir / "src", SampleText(10000));
  auto pack = FileKit::CompressLZMAAsync(dir / "src", dir / "src.lzma");
  // Both unpackers below read src.lzma, so packing has to finish first.
  pack->Wait();
  EXPECT_EQ(pack->error(), "");
  auto unpack = FileKit::UncompressLZMAAsync(dir / "src.lzma", dir / "back");
  auto fromBytes = FileKit::UncompressLZMAAsync(dir / "back2", Bytes(ReadFile(dir / "src.lzma")));
  unpack->Wait();
  fromBytes->Wait();
  EXPECT_EQ(ReadFile(dir / "back"), ReadFile(dir / "src"));
  EXPECT_EQ(ReadFile(dir / "back2"), ReadFile(dir / "src"));

  auto missing = FileKit::CompressLZMAAsync(dir / "none", dir / "x.lzma");
  auto corrupt = FileKit::UncompressLZMAAsync(dir / "x", Bytes("not lzma at all"));
  auto missingSource = FileKit::UncompressLZMAAsync(dir / "none", dir / "y");
  missing->Wait();
  corrupt->Wait();
  missingSource->Wait();
  // The message names the destination, even where the source is what is missing, and the path
  // follows the text with no space between.
  EXPECT_EQ(missing->error(), "Could not compress lzma" + (dir / "x.lzma"));
  EXPECT_EQ(corrupt->error(), "Could not uncompress lzma" + (dir / "x"));
  EXPECT_EQ(missingSource->error(), "Could not uncompress lzma" + (dir / "y"));
}

}  // namespace
