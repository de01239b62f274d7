// SPDX-License-Identifier: Apache-2.0
// KeyEvent round trips through the service's socket, as the text input processor makes them: the
// request framed and written, the connection thread's read, dispatch and answer, the answer read
// and decoded. On a latin session the keys pass through (median at most 50 us, 99th percentile at
// most 250 us). On a zh session over the scripted engine "nihao" is typed and dropped with Escape;
// a twin session in process takes the same events through handle_input_request, and the figure
// that counts is the round trip less that handling, event by event (at most 100 us).
// Run pinned, e.g. taskset -c 3 build/benchmarks/ipc_round_trip_bench --benchmark_min_time=2.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input_channel/input_requests.h"
#include "ipc/message_codecs.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "key_session_bench.h"
#include "server/server.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

// The service's socket over the scripted zh context, one client shaken hands with it and a twin
// session in process, both with the same profile.
struct SocketSessionBench : ScriptedZhContext {
  std::filesystem::path runtime = folder / "run";
  StopFlag stop;
  std::optional<IpcClient> client;
  std::unique_ptr<InputSession> twin;

  explicit SocketSessionBench(std::string_view lang) {
    if (!engine) return;
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::filesystem::path pipe = pipe_socket_path(runtime);
    stop = start_pipe_server(pipe, context);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!client && Clock::now() < deadline) {
      if (auto connected = IpcClient::connect(pipe)) client.emplace(std::move(*connected));
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!client) {
      error = "no connection to the socket";
      return;
    }
    const std::vector<std::string> setup = {
        R"({"t":"Hello","proto_ver":24,"session_id":"bench","build":"bench","role":"input"})",
        fmt::format(R"({{"t":"ProfileChanged","lang":"{}","native_mode":true}})", lang),
        R"({"t":"FocusChanged","in_password":false,"focused":true})"};
    twin = testdata::make_test_session(context, 1000);
    for (const std::string& json : setup) {
      if (!client->send_payload(json) || !client->receive()) {
        error = "the socket session refused " + json;
        return;
      }
      auto request = decode_request(json);
      if (request && !std::holds_alternative<request::Hello>(*request)) (void)handle_input_request(*twin, *request);
    }
  }
  ~SocketSessionBench() {
    if (client) client->close();
    if (twin) testdata::end_test_session(*twin);
    twin.reset();
    if (stop) {
      // The accept loop sees the flag at its next client, which it closes unserved.
      stop->store(true);
      (void)IpcClient::connect(pipe_socket_path(runtime));
    }
    // Until the connection and accept threads let the context go; the folder goes after them.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (context && context.use_count() > 1 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

std::vector<request::KeyEvent> word_and_escape() {
  std::vector<request::KeyEvent> events = word_and_commit();
  events.resize(events.size() - 2);
  events.push_back(request::KeyEvent{.vk = kEscape, .scan = kEscapeScan});
  events.push_back(request::KeyEvent{.vk = kEscape, .scan = kEscapeScan, .key_up = true});
  return events;
}

// One event through the socket, timed; false when the exchange failed.
bool time_round_trip(IpcClient& client, const Request& event, std::vector<double>& micros) {
  const auto start = Clock::now();
  auto answer = client.call(event);
  const auto stop = Clock::now();
  if (!answer) return false;
  benchmark::DoNotOptimize(*answer);
  micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  return true;
}

double time_in_process(InputSession& session, const Request& event) {
  const auto start = Clock::now();
  std::optional<Response> answer = handle_input_request(session, event);
  const auto stop = Clock::now();
  benchmark::DoNotOptimize(answer);
  return std::chrono::duration<double, std::micro>(stop - start).count();
}

double median_of(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void run_round_trips(benchmark::State& state, std::string_view lang, const std::vector<request::KeyEvent>& keys) {
  SocketSessionBench bench(lang);
  if (!bench.error.empty()) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  const std::vector<Request> events(keys.begin(), keys.end());
  std::vector<double> round_trips;
  std::vector<double> overheads;
  std::vector<double> handling;
  round_trips.reserve(1 << 20);
  for (auto _ : state) {
    for (const Request& event : events) {
      if (!time_round_trip(*bench.client, event, round_trips)) {
        state.SkipWithError("the socket exchange failed");
        return;
      }
      state.PauseTiming();
      const double in_process = time_in_process(*bench.twin, event);
      handling.push_back(in_process);
      overheads.push_back(round_trips.back() - in_process);
      state.ResumeTiming();
    }
  }
  state.counters["handling_median_us"] = median_of(handling);
  state.counters["overhead_median_us"] = median_of(overheads);
  report_percentiles(state, round_trips);
}

// Letters that pass through to the application.
void BM_IpcRoundTripLatin(benchmark::State& state) {
  std::vector<request::KeyEvent> keys = word_and_commit();
  run_round_trips(state, "latin", keys);
}
BENCHMARK(BM_IpcRoundTripLatin)->Unit(benchmark::kMicrosecond);

// "nihao" typed on zh, each letter handing its query to the worker, then dropped with Escape.
void BM_IpcRoundTripZh(benchmark::State& state) { run_round_trips(state, "zh", word_and_escape()); }
BENCHMARK(BM_IpcRoundTripZh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
