// The engine's WebSocket client over loopback, with 1 KiB binary messages,
// against two echoing servers: the Python peer (the websockets package, a
// process of its own) and the embedded game server. Two measures:
//   round trips: one message out, wait for its echo, 200 times;
//   throughput:  1000 messages sent at once, then every echo awaited.
// Ours runs as a game would use it (sends queued from the main thread, the
// network thread doing the I/O, events delivered by PollWebSockets, here
// polled in a loop rather than once a frame, so that the client's own cost
// is what is measured). The baseline is Beast's own synchronous client on
// the same connection kind to the same server: a blocking write and read on
// the calling thread, no hand-over between threads, the physical limit
// here; for throughput it keeps 64 messages in flight. Both check every
// echo's size. The ratio is ours ÷ Beast's synchronous client in time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <brio/engine/net/web_socket.h>
#include "game_server/game_server.h"
#include "game_server/python_peer.h"
#include "support/ratio.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;

constexpr size_t kMessage = 1024;
constexpr int kRoundTrips = 200;
constexpr int kBurst = 1000;
constexpr int kWindow = 64;

enum Server : int64_t { Python = 0, Embedded = 1 };

uint16_t PortOf(int64_t server) {
  static auto* python = new brio::tools::PythonPeer();
  static auto* embedded = [] {
    auto* made = new brio::tools::GameServer();
    made->Start();
    return made;
  }();
  return server == Python ? python->port() : embedded->port();
}

std::string Url(int64_t server) { return "ws://127.0.0.1:" + std::to_string(PortOf(server)); }

// Our client, connected, counting the echoes it has been handed.
struct Ours {
  explicit Ours(int64_t server) : socket(Url(server)) {
    socket.Subscribe({.open = [this] { open = true; },
                      .message =
                          [this](const brio::engine::WebSocketMessage& message) {
                            if (message.bytes.size() != kMessage) throw std::runtime_error("short echo");
                            ++echoes;
                          },
                      .close = [](int32_t, const std::string& reason) { throw std::runtime_error("closed: " + reason); },
                      .error = [](const std::string& what, const std::string& cause) {
                        throw std::runtime_error(what + ": " + cause);
                      }});
    socket.ConnectAsync();
    WaitFor([this] { return open; });
  }
  template <class Done>
  void WaitFor(Done done) {
    auto limit = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
      brio::engine::PollWebSockets();
      if (Clock::now() > limit) throw std::runtime_error("no answer from the server");
      std::this_thread::yield();
    }
  }
  brio::engine::WebSocket socket;
  bool open = false;
  int64_t echoes = 0;
};

// Beast's synchronous client on the calling thread.
struct Synchronous {
  explicit Synchronous(int64_t server) {
    tcp::resolver resolver(io);
    asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(PortOf(server))));
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1:" + std::to_string(PortOf(server)), "/");
    ws.binary(true);
  }
  void Read() {
    buffer.consume(buffer.size());
    ws.read(buffer);
    if (buffer.size() != kMessage) throw std::runtime_error("short echo");
  }
  asio::io_context io;
  beast::websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;
};

const std::vector<uint8_t>& Message() {
  static const std::vector<uint8_t> message = [] {
    std::vector<uint8_t> bytes(kMessage);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
    return bytes;
  }();
  return message;
}

template <class Run>
double Timed(Run run) {
  auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `ours` in the benchmark loop, then `baseline` as many times; reports
// the ratio and returns both sums of seconds.
template <class Ours, class Baseline>
std::pair<double, double> Compare(benchmark::State& state, Ours ours, Baseline baseline) {
  double oursSeconds = 0.0;
  double baselineSeconds = 0.0;
  for (auto _ : state) {
    double seconds = Timed(ours);
    oursSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  for (int64_t run = 0; run < static_cast<int64_t>(state.iterations()); ++run) baselineSeconds += Timed(baseline);
  brio::bench::ReportRatio(state, oursSeconds, baselineSeconds);
  return {oursSeconds, baselineSeconds};
}

void RoundTrips(benchmark::State& state) {
  Ours ours(state.range(0));
  Synchronous sync(state.range(0));
  auto [oursSeconds, baselineSeconds] = Compare(
      state,
      [&] {
        for (int i = 0; i < kRoundTrips; ++i) {
          int64_t expected = ours.echoes + 1;
          ours.socket.SendAsync(Message());
          ours.WaitFor([&] { return ours.echoes == expected; });
        }
      },
      [&] {
        for (int i = 0; i < kRoundTrips; ++i) {
          sync.ws.write(asio::buffer(Message()));
          sync.Read();
        }
      });
  auto trips = static_cast<double>(state.iterations()) * kRoundTrips;
  state.counters["trips/s"] = trips / oursSeconds;
  state.counters["base_trips/s"] = trips / baselineSeconds;
}

void Throughput(benchmark::State& state) {
  Ours ours(state.range(0));
  Synchronous sync(state.range(0));
  auto [oursSeconds, baselineSeconds] = Compare(
      state,
      [&] {
        int64_t expected = ours.echoes + kBurst;
        for (int i = 0; i < kBurst; ++i) ours.socket.SendAsync(Message());
        ours.WaitFor([&] { return ours.echoes == expected; });
      },
      [&] {
        int sent = 0;
        for (; sent < kWindow; ++sent) sync.ws.write(asio::buffer(Message()));
        for (int read = 0; read < kBurst; ++read) {
          sync.Read();
          if (sent < kBurst) {
            sync.ws.write(asio::buffer(Message()));
            ++sent;
          }
        }
      });
  (void)oursSeconds;
  auto bytes = static_cast<double>(state.iterations()) * kBurst * kMessage;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["base_MB/s"] = bytes / baselineSeconds / 1e6;
}

BENCHMARK(RoundTrips)->ArgName("python0_embedded1")->Arg(Python)->Arg(Embedded)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput)->ArgName("python0_embedded1")->Arg(Python)->Arg(Embedded)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
