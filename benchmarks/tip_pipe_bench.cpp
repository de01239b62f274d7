// SPDX-License-Identifier: Apache-2.0
// KeyEvent round trips through TavnTip's input channel on a latin session, against the service's
// real socket server: the request written and framed by ServicePipeClient::SendKeyEvent, the
// connection thread's read, dispatch and answer, and the answer read, parsed and turned into the
// client's KeyResponse. The letters of "nihao" and a Space pass through to the application, as
// every key on latin does. Median at most 50 us, 99th percentile at most 250 us.
// Run pinned, e.g. taskset -c 2,3 build/benchmarks/tip_pipe_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "ipc/pipe_name.h"
#include "log/log_sink.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "service_pipe_client.h"
#include "temp_dir/temp_dir.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

// The service's socket in a private runtime folder over a test service context, and one client
// shaken hands with it on a latin profile.
struct TipPipeBench {
  testdata::TempDir folder;
  NullLogSink log;
  std::shared_ptr<ServiceContext> context;
  std::filesystem::path pipe;
  testdata::ServedPipe server;
  std::unique_ptr<tip::ServicePipeClient> client;
  std::string error;

  TipPipeBench() {
    // Nothing of the bench goes to the user's tip.log.
    tip::init_log_file_over(std::nullopt);
    const std::filesystem::path runtime = testdata::make_private_runtime_folder(folder.path());
    std::filesystem::create_directories(folder.path() / "data");
    context = testdata::make_test_service_context(folder.path() / "data", log);
    pipe = pipe_socket_path(runtime);
    if (!server.start(pipe, context)) {
      error = "the server never bound its socket";
      return;
    }
    const std::u16string name = tip::toWide(pipe.string());
    // The socket file comes before the server listens.
    if (!tip::waitForPipe(name)) {
      error = "the socket never answered";
      return;
    }
    tip::PipeClientSystem system = tip::real_pipe_client_system();
    // Run as root the real identity never connects; and nothing is ever started.
    system.identity = [] { return tip::PrimaryIdentity::Normal; };
    system.pipe_name = [name] { return name; };
    system.trace = [] { return false; };
    system.launch.try_launch_lock = [] { return std::optional<std::function<void()>>([] {}); };
    system.launch.spawn = [](const std::string&, int&) -> std::int64_t { return 0; };
    client = std::make_unique<tip::ServicePipeClient>(std::move(system));
    if (!client->SetProfile("latin", false)) error = "the service refused the handshake or the latin profile";
  }
  ~TipPipeBench() {
    if (client) client->Close();
    client.reset();
    (void)server.stop();
    context.reset();
  }
};

std::vector<tip::KeyEventFields> word_and_space() {
  // Virtual keys and scan codes of N I H A O and Space, each pressed and released.
  const std::pair<std::uint32_t, std::uint32_t> keys[] = {{'N', 0x31}, {'I', 0x17}, {'H', 0x23},
                                                          {'A', 0x1E}, {'O', 0x18}, {0x20, 0x39}};
  std::vector<tip::KeyEventFields> events;
  for (const auto& [vk, scan] : keys) {
    for (const bool up : {false, true}) {
      tip::KeyEventFields key;
      key.vk = vk;
      key.scan = scan;
      key.key_up = up;
      events.push_back(key);
    }
  }
  return events;
}

void BM_TipPipeKeyEventLatin(benchmark::State& state) {
  TipPipeBench bench;
  if (!bench.error.empty()) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  const std::vector<tip::KeyEventFields> events = word_and_space();
  std::vector<double> micros;
  micros.reserve(1 << 20);
  tip::KeyResponse reply;
  for (auto _ : state) {
    for (const tip::KeyEventFields& key : events) {
      const auto start = Clock::now();
      const bool answered = bench.client->SendKeyEvent(key, reply);
      const auto stop = Clock::now();
      // A key eaten on latin would be a different path from the one measured.
      if (!answered || reply.eaten) {
        state.SkipWithError(answered ? "a key was eaten on latin" : "the round trip failed");
        return;
      }
      benchmark::DoNotOptimize(reply);
      micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_TipPipeKeyEventLatin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
