// Fetching a batch of files from the embedded content server, as the update
// does: asynchronous web requests, all in flight at once on the network
// thread and ended by the per-frame poll, against the baseline of the
// synchronous client fetching the same files one after another. Both read
// the same 64 files of 64 KiB over loopback; the counter gives MB/s, the
// ratio line the asynchronous batch's time over the one-by-one fetch's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content_server/content_server.h"
#include <brio/engine/http/http_client.h>
#include <brio/engine/http/web_request.h>
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 64;
constexpr size_t kFileSize = 64 * 1024;

struct Site {
  Site() : server(folder) {
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(folder / ("f" + std::to_string(i)), std::ios::binary) << std::string(kFileSize, static_cast<char>('a' + i % 26));
    }
    server.Start();
  }
  ~Site() {
    server.Stop();
  }
  std::string Url(int i) const { return server.url() + "/f" + std::to_string(i); }

  brio::bench::ScratchFolder scratch{"web"};
  const fs::path folder = scratch.path();
  brio::tools::ContentServer server;
};

Site& TheSite() {
  static Site site;
  return site;
}

void Count(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileSize);
}

void BM_WebRequestsAllAtOnce(benchmark::State& state) {
  auto& site = TheSite();
  for (auto _ : state) {
    std::vector<std::shared_ptr<brio::engine::WebRequest>> requests;
    for (int i = 0; i < kFiles; ++i) requests.push_back(brio::engine::WebRequest::Get(site.Url(i)));
    while (brio::engine::PendingWebRequests() > 0) {
      brio::engine::PollWebRequests();
      std::this_thread::yield();
    }
    for (const auto& request : requests) {
      if (request->bytes().size() != kFileSize) throw std::runtime_error("short body: " + request->error());
    }
  }
  Count(state);
}
BENCHMARK(BM_WebRequestsAllAtOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BaselineSynchronousOneByOne(benchmark::State& state) {
  auto& site = TheSite();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      size_t received = 0;
      brio::engine::HttpRequest request;
      request.url = site.Url(i);
      auto response = brio::engine::HttpClient::Perform(request, [&received](const auto&, std::span<const uint8_t> piece) {
        received += piece.size();
        return true;
      });
      if (received != kFileSize) throw std::runtime_error("short body: " + response.error);
    }
  }
  Count(state);
}
BENCHMARK(BM_BaselineSynchronousOneByOne)->UseRealTime()->Unit(benchmark::kMillisecond);
BRIO_BENCH_COMPARE("BM_WebRequestsAllAtOnce", "BM_BaselineSynchronousOneByOne");

}  // namespace
