// SPDX-License-Identifier: Apache-2.0
// KeyEvent requests handled in process on a session of the service, as the connection thread
// handles them, through handle_input_request: a word typed and committed ("nihao", Space, each press with its release) on a zh
// session over a scripted engine, whose candidate pages cost next to nothing, so the engine's own
// query is left out. Each event is timed alone; the figures are the median and the 99th
// percentile of one event, which need at most 50 us and 300 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input_channel/deferred_keys.h"
#include "input_channel/input_requests.h"
#include "input_channel/key_event.h"
#include "key_session_bench.h"

namespace tavn {
namespace {

// Each event handled and timed alone.
// Each event as the connection thread hands it on, through handle_input_request.
void time_events(InputSession& session, const std::vector<Request>& events, std::vector<double>& micros) {
  for (const Request& event : events) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<Response> answer = handle_input_request(session, event);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(answer);
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
}

// The synchronous session: each letter's rows come from the scripted engine at once.
void BM_KeyEventWordAndCommit(benchmark::State& state) {
  KeySessionBench bench(false);
  if (!bench.session) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  InputSession& session = *bench.session;
  const std::vector<request::KeyEvent> keys = word_and_commit();
  const std::vector<Request> events(keys.begin(), keys.end());
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    time_events(session, events, micros);
    state.PauseTiming();
    const bool committed = session.composing.empty() && session.pending_commits.size() == 1;
    // The host confirms the commit and resumes: the held Space release goes back to it.
    session.pending_commits.clear();
    Response resumed = replay_pending_input(session);
    benchmark::DoNotOptimize(resumed);
    session.pending_commits.clear();
    session.host_key_token.reset();
    state.ResumeTiming();
    if (!committed) {
      state.SkipWithError("the word was not committed");
      break;
    }
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_KeyEventWordAndCommit)->Unit(benchmark::kMicrosecond);

// The asynchronous session with its query never answered: letters edit the composition, the
// Space waits for the page and is held back with a copy of the session.
void BM_KeyEventWhileCandidatesArePending(benchmark::State& state) {
  KeySessionBench bench(true);
  if (!bench.session) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  InputSession& session = *bench.session;
  const std::vector<request::KeyEvent> keys = word_and_commit();
  const std::vector<Request> events(keys.begin(), keys.end());
  const request::KeyEvent escape{.vk = kEscape, .scan = kEscapeScan};
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    time_events(session, events, micros);
    state.PauseTiming();
    const bool held = session.pending_input.has_value() && session.composing == "nihao";
    Response dropped = handle_key_event(session, escape);
    benchmark::DoNotOptimize(dropped);
    session.pending_input.reset();
    session.composing.clear();
    state.ResumeTiming();
    if (!held) {
      state.SkipWithError("the Space was not held back");
      break;
    }
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_KeyEventWhileCandidatesArePending)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
