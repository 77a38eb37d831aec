// Packets from the game server through the receive buffer: the byte stream
// of 1 MiB of packets (64-byte or 4 KiB payloads behind their length
// prefixes), cut into messages of arbitrary sizes, each written into the
// ring and drained packet by packet, every payload handed out as the array
// it is returned in. The baseline is the least any receiver must do with
// the same messages: one memcpy of each into a flat buffer. The counter
// gives MB/s of stream; the ratio is ours ÷ memcpy in time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include <brio/net/c_circle_buffer.h>
#include "support/ratio.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kStreamBytes = 1 << 20;
constexpr int32_t kRing = 64 * 1024;

struct Workload {
  std::vector<std::vector<uint8_t>> messages;
  size_t bytes = 0;
  size_t packets = 0;
};

// The stream of `payload`-byte packets cut at random points: messages of 1
// to two packets' length, as a server's writes may come.
Workload MakeWorkload(size_t payload) {
  std::mt19937 random(static_cast<uint32_t>(payload));
  std::vector<uint8_t> stream;
  Workload work;
  while (stream.size() + payload + 4 <= kStreamBytes) {
    auto length = static_cast<uint32_t>(payload);
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(length >> (8 * i)));
    for (size_t i = 0; i < payload; ++i) stream.push_back(static_cast<uint8_t>(random()));
    ++work.packets;
  }
  std::uniform_int_distribution<size_t> cut(1, 2 * (payload + 4));
  for (size_t at = 0; at < stream.size();) {
    size_t size = std::min(cut(random), stream.size() - at);
    work.messages.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                               stream.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  work.bytes = stream.size();
  return work;
}

double Ours(const Workload& work, brio::CCircleBuffer& ring) {
  auto start = Clock::now();
  size_t packets = 0;
  for (const auto& message : work.messages) {
    ring.Write(message, static_cast<int32_t>(message.size()));
    while (auto payload = ring.Peek()) {
      benchmark::DoNotOptimize(payload->data());
      ++packets;
    }
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (packets != work.packets) throw std::runtime_error("packets lost");
  return seconds;
}

double Baseline(const Workload& work, std::vector<uint8_t>& flat) {
  auto start = Clock::now();
  size_t at = 0;
  for (const auto& message : work.messages) {
    std::memcpy(flat.data() + at, message.data(), message.size());
    at += message.size();
  }
  benchmark::DoNotOptimize(flat.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PacketsThroughTheRing(benchmark::State& state) {
  const Workload work = MakeWorkload(static_cast<size_t>(state.range(0)));
  brio::CCircleBuffer ring(kRing);
  std::vector<uint8_t> flat(work.bytes);
  double ours = 0.0;
  double baseline = 0.0;
  for (auto _ : state) {
    double seconds = Ours(work, ring);
    ours += seconds;
    state.SetIterationTime(seconds);
  }
  for (int64_t i = 0; i < static_cast<int64_t>(state.iterations()); ++i) baseline += Baseline(work, flat);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * work.bytes));
  state.counters["messages"] = static_cast<double>(work.messages.size());
  state.counters["packets"] = static_cast<double>(work.packets);
  state.counters["base_MB/s"] = static_cast<double>(work.bytes) * static_cast<double>(state.iterations()) / baseline / 1e6;
  brio::bench::ReportRatio(state, ours, baseline);
}
BENCHMARK(BM_PacketsThroughTheRing)->ArgName("payload")->Arg(64)->Arg(4096)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
