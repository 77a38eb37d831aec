/*
 * Checks that the zlib helpers exchange data with Python's zlib module in both directions, and how
 * they report failure. The synchronous FileKit calls return false for bad data, where
 * ZlibStream::Unpack throws. The asynchronous ones return an object to wait on, whose error text
 * is empty after success. The exchange test needs python3 to be found by the shell.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <brio/core/file_kit.h>
#include <brio/core/zlib_stream.h>
#include <brio/engine/error.h>
#include <brio/testing/log_capture.h>
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using brio::FileKit;
using brio::ZlibStream;
using brio::test::ReadFile;
using brio::test::Shell;
using brio::test::TempDir;
using brio::test::WriteFile;

// Gives 200,000 bytes that repeat every eight characters, with the letters shifted by 0, 1 or 2
// from one block of 1000 to the next. At i = 1000 the letter is 'a' + 1, so that block starts with
// "b".
std::string Sample() {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += static_cast<char>("abcdefgh"[i % 8] + (i / 1000) % 3);
  return text;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The quote opened here stays open: each use appends the rest of the program, the closing quote
// and then the paths, which Python sees as argv[1] for the input and argv[2] for the output.
const std::string kPython = "python3 -c \"import sys, zlib; data = open(sys.argv[1], 'rb').read(); ";

TEST(Zlib, PythonReadsOursAndWeReadPythons) {
  TempDir dir;
  std::string content = Sample();
  WriteFile(dir / "src", content);
  ASSERT_TRUE(FileKit::Compress(dir / "src", dir / "ours.z"));
  // zlib.decompress raises an exception on data it cannot read, and python3 then exits with a code
  // other than 0.
  ASSERT_EQ(Shell(kPython + "open(sys.argv[2], 'wb').write(zlib.decompress(data))\" " + (dir / "ours.z") + " " + (dir / "py-out")), 0);
  EXPECT_EQ(ReadFile(dir / "py-out"), content);
  // The default level writes the 0x78 0x9C header.
  EXPECT_EQ(ReadFile(dir / "ours.z").substr(0, 2), "\x78\x9C");

  ASSERT_EQ(Shell(kPython + "open(sys.argv[2], 'wb').write(zlib.compress(data, 9))\" " + (dir / "src") + " " + (dir / "py.z")), 0);
  // Nothing has made the "back" directory, so Uncompress has to create it.
  ASSERT_TRUE(FileKit::Uncompress(dir / "py.z", dir / "back/ours-out"));
  EXPECT_EQ(ReadFile(dir / "back/ours-out"), content);
  // This overload takes the destination first and the compressed bytes second.
  ASSERT_TRUE(FileKit::Uncompress(dir / "from-bytes", Bytes(ReadFile(dir / "py.z"))));
  EXPECT_EQ(ReadFile(dir / "from-bytes"), content);
}

TEST(Zlib, EmptyInputRoundTrips) {
  EXPECT_EQ(ZlibStream::Unpack(ZlibStream::Pack({})), std::vector<uint8_t>{});
}

TEST(Zlib, BadInputAndUnwritableDestinationGiveFalse) {
  TempDir dir;
  WriteFile(dir / "src", Sample());
  // "file" is a regular file, so a destination below it, "file/out.z", cannot be created.
  WriteFile(dir / "file", "x");
  std::vector<uint8_t> good = ZlibStream::Pack(Bytes(Sample()));
  // Ten bytes are more than the four-byte checksum at the end, so compressed data is missing as
  // well.
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  std::vector<uint8_t> flipped = good;
  flipped[good.size() - 2] ^= 0xFF;  // breaks the Adler-32 trailer
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  brio::test::LogCapture log;
  EXPECT_FALSE(FileKit::Compress(dir / "none", dir / "out"));
  EXPECT_FALSE(FileKit::Uncompress(dir / "none", dir / "out"));
  // A missing source gives false without a log entry.
  EXPECT_TRUE(log.records().empty());
  EXPECT_FALSE(FileKit::Compress(dir / "src", dir / "file/out.z"));
  for (const auto& bytes : {cut, flipped, trailing, Bytes("plain text")}) {
    EXPECT_FALSE(FileKit::Uncompress(dir / "out", bytes));
    EXPECT_THROW(ZlibStream::Unpack(bytes), brio::Error);
  }
  // One exception is logged for the unwritable destination and one for each of the four bad
  // inputs. Those thrown by the direct calls of Unpack reach the caller and are not logged.
  EXPECT_EQ(log.OfType(brio::engine::LogType::Exception).size(), 5u);
}

TEST(Zlib, AsyncTwinsReportOnTheirWorkerThread) {
  TempDir dir;
  WriteFile(dir / "src", Sample());
  auto pack = FileKit::CompressAsync(dir / "src", dir / "src.z");
  // The archive has to be complete before UncompressAsync reads it. The four operations started
  // after this do not depend on one another.
  pack->Wait();
  auto unpack = FileKit::UncompressAsync(dir / "src.z", dir / "back");
  auto bad = FileKit::UncompressAsync(dir / "bad", Bytes("not zlib"));
  auto missing = FileKit::CompressAsync(dir / "none", dir / "none.z");
  auto missingSource = FileKit::UncompressAsync(dir / "none", dir / "none.out");
  for (auto* wait : {&unpack, &bad, &missing, &missingSource}) (*wait)->Wait();
  EXPECT_EQ(pack->error(), "");
  EXPECT_EQ(unpack->error(), "");
  EXPECT_EQ(ReadFile(dir / "back"), Sample());
  EXPECT_EQ(bad->error(), "Could not uncompress " + (dir / "bad"));
  // The message names the destination, even when it is the source that is missing.
  EXPECT_EQ(missing->error(), "Could not compress " + (dir / "none.z"));
  EXPECT_EQ(missingSource->error(), "Could not uncompress " + (dir / "none.out"));
}

}  // namespace
