// SPDX-License-Identifier: Apache-2.0
// The event hub's long poll: how soon an event pushed on one thread wakes the poller of the
// owner on another. Each push waits until the poller has taken the event before the next, so every
// sample is one wake-up from sleep. Targets: median at most 20 us, 99th percentile at most 200 us.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "shared_state/event_hub.h"
#include "typing_loop.h"

namespace tavn {
namespace {

using Clock = EventHub::Clock;

void BM_PushToPollerWakeUp(benchmark::State& state) {
  constexpr int kPushes = 2000;
  EventHub hub;
  hub.register_input_session(1, "bench", 100);
  hub.activate_event_session(1);

  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> received_at{0};
  std::atomic<bool> stop{false};
  std::thread poller([&] {
    while (!stop.load()) {
      if (hub.wait_session_event(1, Clock::now() + std::chrono::milliseconds(200))) {
        received_at.store(Clock::now().time_since_epoch().count());
        received.fetch_add(1);
        received.notify_one();
      }
    }
  });

  std::vector<double> micros;
  for (auto _ : state) {
    micros.clear();
    for (int i = 0; i < kPushes; ++i) {
      const std::uint64_t before = received.load();
      // Give the poller time to go to sleep, so the sample is a wake-up, not a hand-over.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const auto pushed = Clock::now();
      hub.push_session_event(1, server_event::CandidatesReady{1, static_cast<std::uint64_t>(i)});
      received.wait(before);
      const auto got = Clock::time_point(Clock::duration(received_at.load()));
      micros.push_back(std::chrono::duration<double, std::micro>(got - pushed).count());
    }
  }
  stop = true;
  poller.join();
  state.counters["median_us"] = bench::percentile(micros, 0.5);
  state.counters["p99_us"] = bench::percentile(micros, 0.99);
}
BENCHMARK(BM_PushToPollerWakeUp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tavn
