// SPDX-License-Identifier: Apache-2.0
// One sync pass against the loopback server, as a first pass after a sign-in makes it: the probe,
// the device names, 20 copied texts uploaded and 20 clips of another device pulled and merged into
// the clipboard history, and 200 local phrases pulled against and pushed. The server answers at
// once, so this is the client's own share of the pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "data_load/load_data_dir.h"
#include "loopback_server/loopback_server.h"
#include "net/clipboard_sync.h"
#include "net/phrase_sync.h"
#include "net/sync_steps.h"
#include "phrase/phrase_file.h"
#include "settings/settings_file.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Builds the clip list with ids 1 to 20 in ascending order, all from the device "other", which
// differs from the benchmark's own "this-device". The last id is what the pass must end on, so a
// change to the count here also changes the clip_after_id check below.
std::string pulled_clips() {
  std::string items;
  for (int i = 1; i <= 20; ++i) {
    if (!items.empty()) items += ',';
    items += R"({"id":)" + std::to_string(i) + R"(,"device_id":"other","content":"另一台电脑复制的第 )" +
             std::to_string(i) + R"( 段文字","created_at":"2026-12-31T08:00:00Z"})";
  }
  return R"({"items":[)" + items + "]}";
}

testdata::LoopbackReply answer(const testdata::LoopbackRequest& request) {
  // Built on the first request and reused, so later replies do not pay for assembling the JSON
  // again.
  static const std::string clips = pulled_clips();
  // Drops the query before paths are compared: "/api/v1/clip?x=1" becomes "/api/v1/clip". Without
  // a question mark find returns npos, and substr keeps the whole target.
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (path == "/api/v1/sync/health") {
    return testdata::LoopbackReply(200, R"({"devices":true,"clip":true,"phrases_v2":true,"lexicon":true,"ws":true})");
  }
  if (path == "/api/v1/devices") return testdata::LoopbackReply(200, R"([{"device_id":"other","name":"书房"}])");
  if (path == "/api/v1/clip" && request.method == "GET") return testdata::LoopbackReply(200, clips);
  // Reached only by methods other than GET, as the line above has already answered those.
  if (path == "/api/v1/clip") return testdata::LoopbackReply(201, "{}");
  // The pull reports revision 1 with no items, while the fallback below answers the push with
  // revision 2. The final check can therefore tell a finished push from a pull alone.
  if (path == "/api/v2/phrases" && request.method == "GET") return testdata::LoopbackReply(200, R"({"items":[],"rev":1})");
  return testdata::LoopbackReply(200, R"({"rev":2})");
}

void BM_SyncPassOf20ClipsAnd200Phrases(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("tavn-sync-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const testdata::LoopbackHttpServer server(answer);
  Settings settings;
  settings.api_base_url = server.base_url();
  settings.sync_clipboard = true;
  settings.clipboard_enabled = true;
  settings.clipboard_limit = 50;
  (void)write_settings_file(folder / "settings.json", settings);
  PhraseTable phrases;
  for (int i = 0; i < 200; ++i) {
    // Ids run from p1000 to p1199, all of one width, so their text order is also their numeric
    // order.
    const std::string id = "p" + std::to_string(1000 + i);
    phrases[id] = PhraseEntry{id, "常用语第 " + std::to_string(i) + " 条", "cy" + std::to_string(i), i, i % 7 == 0, 0};
  }
  (void)write_phrases_file(phrases, folder / "phrases.tsv");
  NullLogSink log;
  // Loads what was written to the folder above, so the settings and phrase files must both exist
  // by now.
  std::shared_ptr<SettingsStore> store = load_data_dir(data_paths_in(folder), log);
  SyncHandle handle("this-device", "笔记本");

  std::vector<double> micros;
  int round = 0;
  for (auto _ : state) {
    // New state and worker memory in each iteration keep every pass a first one. Carried over,
    // they would hold the revision, synced phrases and clip position of the pass before.
    SyncState sync_state;
    SyncWorkerMemory memory;
    SyncRequests requests;
    // The round number makes the texts differ between iterations as well as within one.
    for (int i = 0; i < 20; ++i) requests.clips.push_back("第 " + std::to_string(round) + " 轮复制的第 " + std::to_string(i) + " 段");
    ++round;
    // The store outlives the iteration, so the clips merged last time are removed to let the same
    // 20 be merged again.
    if (auto history = store->clipboard.lock()) (*history)->items.clear();
    // This clock leaves out the preparation above, which the framework's own time for the
    // iteration includes. The reported percentiles come from this one.
    const auto start = std::chrono::steady_clock::now();
    // The requests are moved into the pass, which is why they are filled anew each time. The
    // steps' results are read back from sync_state after the pass.
    SyncPass pass{join_api_url(server.base_url(), "tok", api_agent(*store)),
                  current_settings(*store),
                  {},
                  std::move(requests),
                  sync_state,
                  folder / "sync_state.json",
                  handle.device_id,
                  log,
                  system_wall_clock()};
    // The probe leaves its result in the handle, and the next line copies it into the pass before
    // the remaining steps run.
    probe_sync_health(pass, handle, memory, "tok");
    pass.health = read_sync_health(handle);
    refresh_device_names(pass);
    run_clipboard_step(pass, *store, memory.uploaded_clips);
    run_phrase_step(pass, *store);
    const auto end = std::chrono::steady_clock::now();
    // Revision 2 comes from the push reply, 200 is the number of local phrases and 20 is the
    // highest pulled clip id. A pass that skipped a step would look fast, so it ends the run
    // instead of being recorded.
    if (sync_state.phrases_rev != 2 || sync_state.phrases_synced.size() != 200 || sync_state.clip_after_id != 20) {
      state.SkipWithError("the pass did not sync what it was given");
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  report_percentiles(state, micros);
  // A failed pass leaves the loop with break rather than return, so the folder is removed in that
  // case too.
  fs::remove_all(folder);
}
BENCHMARK(BM_SyncPassOf20ClipsAnd200Phrases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
