/*
 * Runs FileDownloader and DownloadKit against local HTTP servers and checks the file on disk, the
 * requests sent and the error text. A download first asks for length and modification time with
 * HEAD, compares them with the local file, and then skips, resumes or starts again with a ranged
 * GET. The nginx cases cover that choice with real file times, while RawHttpServer plays servers
 * that break off, ignore the range or answer with an error. The last tests follow the same errors
 * through the wait object that DownloadKit returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <brio/core/download_kit.h>
#include <brio/core/file_downloader.h>
#include <brio/testing/log_capture.h>
#include "support/loopback_server.h"
#include "support/nginx_server.h"
#include "support/raw_http_server.h"
#include "support/temp_dir.h"

namespace {

using brio::DownloadKit;
using brio::FileDownloader;
using brio::engine::LogType;
using brio::test::LogCapture;
using brio::test::RawHttpServer;
using brio::test::RawRequest;
using brio::test::ReadFile;
using brio::test::TempDir;
using brio::test::WriteFile;
namespace fs = std::filesystem;

// Shorter results are prefixes of longer ones, so Remote(100) is a valid part of Remote(300). The
// letters start A, H, O, V, C and repeat after 26, so bytes written at a wrong offset show up
// unless the shift is a multiple of 26.
std::string Remote(size_t size) {
  std::string content;
  for (size_t i = 0; i < size; ++i) content += static_cast<char>('A' + (i * 7) % 26);
  return content;
}

// Call this after the file is written, since writing sets the modification time to now.
void SetAge(const std::string& file, std::chrono::hours age) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

// The remote file is two hours old; a local file is current unless it is older.
struct NginxCase {
  const char* name;
  std::optional<std::string> local;  // none: no local file
  // Has no effect when there is no local file.
  int localAgeHours;
  // Must occur in exactly one log record, and that record's level may occur only once in the whole
  // run.
  const char* logged;
  LogType level;
  const char* range;  // the Range of the GET, or nullptr when no GET is sent
  // Expected done(); it is false when the download is skipped, although StartDownload still
  // returns true.
  bool done;
};

class FileDownloaderNginx : public ::testing::TestWithParam<NginxCase> {};

TEST_P(FileDownloaderNginx, BringsTheLocalFileUpToDate) {
  const NginxCase& c = GetParam();
  // A server for each case keeps the requests of one case out of the count of the next.
  brio::test::NginxServer server;
  ASSERT_TRUE(server.running());
  const std::string remote = Remote(300);
  WriteFile(server.root() + "/data.bin", remote);
  SetAge(server.root() + "/data.bin", std::chrono::hours(2));
  TempDir dir;
  std::string local = dir / "local.bin";
  if (c.local) {
    WriteFile(local, *c.local);
    SetAge(local, std::chrono::hours(c.localAgeHours));
  }

  LogCapture log;
  FileDownloader downloader = FileDownloader::Get(server.Url("/data.bin"), local);
  ASSERT_TRUE(downloader.StartDownload()) << downloader.error();
  EXPECT_EQ(downloader.error(), "");
  EXPECT_EQ(downloader.done(), c.done);
  EXPECT_EQ(ReadFile(local), remote);
  EXPECT_EQ(log.CountContaining(c.logged), 1u);
  EXPECT_EQ(log.OfType(c.level).size(), 1u);

  std::vector<std::string> requests = server.requests(c.range ? 2 : 1);
  ASSERT_EQ(requests.size(), c.range ? 2u : 1u);
  EXPECT_EQ(requests[0], "HEAD /data.bin - 200");
  if (c.range) {
    // Even a download from the first byte sends a range, so the expected status is 206 and not
    // 200.
    EXPECT_EQ(requests[1], std::string("GET /data.bin ") + c.range + " 206");
  }
}

// Age is weighed before size: the three-hour-old file has the remote's 300 bytes and is still
// replaced. Among current files, 100 bytes resume at offset 100, 300 bytes need no GET, and 400
// bytes cannot be a part of the remote, so they are dropped with a warning and the download starts
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDownloaderNginx,
    ::testing::Values(
        NginxCase{"NoLocalFile", std::nullopt, 0, "Local file is outdated, deleting", LogType::Log, "bytes=0-299", true},
        NginxCase{"CurrentPartResumed", Remote(100), 0, "Resume download ", LogType::Log, "bytes=100-299", true},
        NginxCase{"SameSizeSkipped", Remote(300), 0, "Skip fill ", LogType::Log, nullptr, false},
        NginxCase{"LongerLocalReplaced", Remote(400), 0, "Local file is larger than remote file, but not outdated. PANIC!",
                  LogType::Warning, "bytes=0-299", true},
        NginxCase{"OutdatedReplaced", std::string(300, 'x'), 3, "Local file is outdated, deleting", LogType::Log,
                  "bytes=0-299", true}),
    [](const ::testing::TestParamInfo<NginxCase>& param) { return std::string(param.param.name); });

// A server of the test's own: HEAD answers with the remote's length and an old
// modification time; GET answers follow `body`.
std::string Head(size_t length) {
  // Files the tests have just written are newer than this date, so they count as current and are
  // resumed instead of deleted.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
         "\r\nLast-Modified: Tue, 15 Nov 1994 08:12:31 GMT\r\nConnection: close\r\n\r\n";
}

// Content-Length announces the whole range even when cutAfter shortens the body, so the client
// sees a transfer that ends too early.
std::string PartialAnswer(const std::string& remote, const RawRequest& request, size_t cutAfter = std::string::npos) {
  std::string range = request.headers.at("range");  // "bytes=first-last"
  // Skips the six characters of "bytes="; stoul then stops at the dash.
  size_t first = std::stoul(range.substr(6));
  size_t last = std::stoul(range.substr(range.find('-') + 1));
  // Both ends of a range are inclusive, hence the +1: 1234-4999 is 3766 bytes.
  std::string body = remote.substr(first, last - first + 1);
  return "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(body.size()) + "\r\nContent-Range: bytes " +
         std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(remote.size()) + "\r\n\r\n" +
         body.substr(0, cutAfter);
}

TEST(FileDownloader, TransferThatBreaksOffFailsKeepsThePartAndResumes) {
  const std::string remote = Remote(5000);
  int gets = 0;
  RawHttpServer server([&](const RawRequest& request) {
    if (request.method == "HEAD") return Head(remote.size());
    // Only the first GET is cut; the second attempt gets all it asks for.
    return PartialAnswer(remote, request, ++gets == 1 ? 1234 : std::string::npos);
  });
  TempDir dir;
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), dir / "local.bin");
  EXPECT_FALSE(downloader.StartDownload());
  EXPECT_NE(downloader.error(), "");
  // done() does not mean success: it is true here because a GET was under way, and stays false
  // when the server cannot be reached.
  EXPECT_TRUE(downloader.done());
  EXPECT_EQ(ReadFile(dir / "local.bin"), remote.substr(0, 1234));

  // The same object can be started again; it measures the local file anew and asks from byte 1234
  // on.
  ASSERT_TRUE(downloader.StartDownload()) << downloader.error();
  EXPECT_EQ(ReadFile(dir / "local.bin"), remote);
  EXPECT_EQ(server.requests().back().headers.at("range"), "bytes=1234-4999");
}

TEST(FileDownloader, ServerThatIgnoresTheRangeDoesNotCorruptThePart) {
  const std::string remote = Remote(3000);
  RawHttpServer server([&](const RawRequest& request) {
    if (request.method == "HEAD") return Head(remote.size());
    // A 200 answer carries the file from its first byte. Appending it to the 1000 bytes already
    // there would give 4000 instead of 3000.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(remote.size()) + "\r\n\r\n" + remote;
  });
  TempDir dir;
  WriteFile(dir / "local.bin", remote.substr(0, 1000));
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), dir / "local.bin");
  ASSERT_TRUE(downloader.StartDownload()) << downloader.error();
  EXPECT_EQ(server.requests().back().headers.at("range"), "bytes=1000-2999");
  EXPECT_EQ(ReadFile(dir / "local.bin"), remote);
}

TEST(FileDownloader, ErrorAnswerLeavesThePartUntouched) {
  RawHttpServer server([](const RawRequest& request) {
    if (request.method == "HEAD") return Head(500);
    // The body of an error answer must not reach the local file, where it would pass for
    // downloaded content.
    return std::string("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy");
  });
  TempDir dir;
  WriteFile(dir / "local.bin", "part");
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), dir / "local.bin");
  EXPECT_FALSE(downloader.StartDownload());
  EXPECT_EQ(downloader.error(), "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(ReadFile(dir / "local.bin"), "part");
}

TEST(FileDownloader, OffsetsBeyondFourGibibytesAreNotTruncated) {
  const int64_t partLength = (int64_t{5} << 30) + 7;  // sparse: takes no real space
  const std::string tail = "0123456789";
  RawHttpServer server([&](const RawRequest& request) {
    if (request.method == "HEAD") return Head(static_cast<size_t>(partLength) + tail.size());
    return "HTTP/1.1 206 Partial Content\r\nContent-Length: 10\r\n\r\n" + tail;
  });
  TempDir dir;
  WriteFile(dir / "big.bin", "");
  fs::resize_file(dir / "big.bin", static_cast<uintmax_t>(partLength));
  FileDownloader downloader = FileDownloader::Get(server.Url("/big"), dir / "big.bin");
  ASSERT_TRUE(downloader.StartDownload()) << downloader.error();
  // The part is 5 * 2^30 + 7 = 5368709127 bytes long, which is the first offset wanted; ten more
  // bytes end at 5368709136. Cut to 32 bits, the start would be 1073741831.
  EXPECT_EQ(server.requests().back().headers.at("range"), "bytes=5368709127-5368709136");
  EXPECT_EQ(fs::file_size(dir / "big.bin"), static_cast<uintmax_t>(partLength) + tail.size());
}

TEST(FileDownloader, UnreachableServerFailsWithTheReasonThroughDownloadKitThread) {
  TempDir dir;
  std::string url = brio::test::UnreachableUrl("/f");
  FileDownloader downloader = FileDownloader::Get(url, dir / "local.bin");
  EXPECT_FALSE(downloader.StartDownload());
  EXPECT_NE(downloader.error().find("127.0.0.1"), std::string::npos) << downloader.error();
  EXPECT_FALSE(downloader.done());
  // A failed connection must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(dir / "local.bin"));

  auto wait = DownloadKit::DownloadFile(url, dir / "local.bin");
  wait->Wait();
  // curl's message carries the milliseconds the attempt took, which differ
  // between the two calls; the rest of it must come through unchanged.
  const std::string& reason = downloader.error();
  // Keeps the text from the last colon on, which comes after the changing milliseconds.
  std::string steady = reason.substr(reason.rfind(':'));
  EXPECT_THAT(wait->error(), testing::StartsWith("Could not download file:Failed to connect to 127.0.0.1"));
  EXPECT_THAT(wait->error(), testing::EndsWith(steady));
}

TEST(DownloadKit, DownloadsOnAWorkerThread) {
  brio::test::NginxServer server;
  ASSERT_TRUE(server.running());
  WriteFile(server.root() + "/a.bin", Remote(70000));
  TempDir dir;
  // The folder "sub" does not exist yet, and the download does not create it, so the first attempt
  // reports the failed open through the wait object.
  auto wait = DownloadKit::DownloadFile(server.Url("/a.bin"), dir / "sub/a.bin");
  wait->Wait();
  EXPECT_EQ(wait->error(), "Could not download file:Could not open file for writing '" + (dir / "sub/a.bin") +
                               "': No such file or directory");
  fs::create_directories(dir / "sub");
  wait = DownloadKit::DownloadFile(server.Url("/a.bin"), dir / "sub/a.bin");
  wait->Wait();
  EXPECT_EQ(wait->error(), "");
  EXPECT_EQ(ReadFile(dir / "sub/a.bin"), Remote(70000));
}

}  // namespace
