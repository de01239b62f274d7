// SPDX-License-Identifier: Apache-2.0
// From a notice the sync service writes on the notification channel to the sync worker waking with
// it: the loopback WebSocket server sends 200 notices 20 ms apart to the channel's thread, and a
// thread that waits on the wake word as the worker does takes each one. The pass starts as soon
// as that wait returns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "account/account_file.h"
#include "bench_percentiles.h"
#include "data_load/load_data_dir.h"
#include "loopback_server/websocket_server.h"
#include "net/sync_channel.h"
#include "platform/address_wait.h"
#include "settings/settings_file.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kNotices = 200;

void BM_NoticeToWorkerWake(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() /
      ("tavn-notice-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  // The account's key file goes where the test folder is, not into the user's own configuration.
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

  std::vector<testdata::LoopbackWsStep> steps{testdata::LoopbackWsStep::wait(200ms)};
  for (int i = 0; i < kNotices; ++i) {
    steps.push_back(testdata::LoopbackWsStep::text(R"({"type":"phrases","origin_device":"other"})"));
    steps.push_back(testdata::LoopbackWsStep::wait(20ms));
  }
  testdata::LoopbackWebSocketServer server({testdata::LoopbackWsScript{0, std::move(steps)}});
  Settings settings;
  settings.api_base_url = "http://127.0.0.1:" + std::to_string(server.port());
  (void)write_settings_file(folder / "settings.json", settings);
  // {"user_id":1}, with no expiry.
  (void)store_account_file(folder / "account.bin",
                           AccountRecord{"eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoxfQ.c2ln", "", false});
  NullLogSink log;
  std::shared_ptr<SettingsStore> store = load_data_dir(data_paths_in(folder), log);

  for (auto _ : state) {
    auto handle = std::make_shared<SyncHandle>("this-device");
    if (auto health = handle->health.lock()) (*health)->ws = true;
    std::vector<std::chrono::steady_clock::time_point> woken;
    std::thread channel([&] { connect_sync_notifications(handle, store); });
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (static_cast<int>(woken.size()) < kNotices && std::chrono::steady_clock::now() < until) {
      const std::uint32_t seen = handle->wake.load(std::memory_order_acquire);
      if (sync_requests_pending(*handle)) {
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < take_sync_requests(*handle).notices.size(); ++i) woken.push_back(now);
        continue;
      }
      wait_on_address(handle->wake, seen, 1s);
    }
    stop_sync_workers(*handle);
    channel.join();
    const std::vector<std::chrono::steady_clock::time_point> sent = server.texts_sent_at();
    if (static_cast<int>(woken.size()) != kNotices || sent.size() < woken.size()) {
      state.SkipWithError("not every notice woke the worker");
      break;
    }
    std::vector<double> micros;
    for (std::size_t i = 0; i < woken.size(); ++i) {
      micros.push_back(std::chrono::duration<double, std::micro>(woken[i] - sent[sent.size() - woken.size() + i]).count());
    }
    report_percentiles(state, micros);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_NoticeToWorkerWake)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
