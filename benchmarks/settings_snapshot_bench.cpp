// SPDX-License-Identifier: Apache-2.0
// current_settings, on the paths of key handling, request dispatch and painting: per call on one
// and on eight threads while another thread publishes a changed record without pause. The target
// is 100 ns per call on eight threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

#include "log/log_sink.h"
#include "store/settings_store.h"

namespace {

tavn::NullLogSink null_log;

tavn::SettingsStore& store() {
  static tavn::SettingsStore instance(tavn::data_paths_in("/nonexistent"), {}, null_log);
  return instance;
}

// Publishes a full change again and again while the readers run.
class Publisher {
 public:
  void start() {
    stop_ = false;
    thread_ = std::thread([this] {
      std::uint8_t font = 12;
      while (!stop_.load(std::memory_order_relaxed)) {
        tavn::Settings next = tavn::settings_clone(*tavn::current_settings(store()));
        next.win_font_size = font = static_cast<std::uint8_t>(font == 32 ? 12 : font + 1);
        (void)tavn::publish_settings(store(), tavn::LoadedSettings{next, std::nullopt});
        publications_.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  void stop() {
    stop_ = true;
    thread_.join();
  }
  std::uint64_t publications() const { return publications_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> publications_{0};
  std::thread thread_;
};

Publisher publisher;

void BM_CurrentSettingsWhilePublishing(benchmark::State& state) {
  if (state.thread_index() == 0) publisher.start();
  const std::uint64_t before = publisher.publications();
  for (auto _ : state) {
    std::shared_ptr<const tavn::Settings> snapshot = tavn::current_settings(store());
    benchmark::DoNotOptimize(snapshot->win_font_size);
  }
  if (state.thread_index() == 0) {
    state.counters["publications"] = static_cast<double>(publisher.publications() - before);
    publisher.stop();
  }
}
BENCHMARK(BM_CurrentSettingsWhilePublishing)->Threads(1)->Threads(8)->UseRealTime();

void BM_CurrentSettingsQuiet(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<const tavn::Settings> snapshot = tavn::current_settings(store());
    benchmark::DoNotOptimize(snapshot->win_font_size);
  }
}
BENCHMARK(BM_CurrentSettingsQuiet)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
