// SPDX-License-Identifier: Apache-2.0
// A word-pack reply from the job's thread to the page: the service's Snapshot text read by the
// strict reader on the job's thread, then the result applied on the window thread (the cloud list
// kept, the status and hot-word lines, the page rebuilt), for catalogues of 10 and 100 packs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "control/job_event.h"
#include "control/wordpack_snapshot.h"
#include "debian_font_folders.h"
#include "offline/wordpack_snapshot.h"
#include "window/page_navigation.h"
#include "window/window_state.h"
#include "window/wordpack_events.h"

namespace {

using namespace tavn;

std::string service_reply(int packs, bool with_catalogue) {
  WordPackSnapshot reply;
  reply.lang = "mvf";
  if (with_catalogue) reply.remote.emplace();
  for (int i = 0; i < packs; ++i) {
    const std::string id = "pack-" + std::to_string(i);
    if (with_catalogue) {
      reply.remote->push_back({.id = id, .lang = "mvf", .name = "词包 " + id, .category = "生活",
                               .description = "常用词", .version = 3, .entry_count = 1200,
                               .sha256 = std::string(64, 'a'), .size = 48211});
    }
    if (i % 4 == 0) {
      reply.installed.push_back({.id = id, .name = "词包 " + id, .category = "生活", .version = 2,
                                 .sha256 = std::string(64, 'c'), .entry_count = 1100, .etag = "\"v2\"",
                                 .downloaded_at = 1767225600000});
    }
  }
  reply.hotwords = HotState{.etag = "h", .refreshed_at = 1767225600123, .entry_count = 42};
  return wordpack_snapshot_json(reply);
}

void BM_ReadServiceReply(benchmark::State& state) {
  const std::string reply = service_reply(static_cast<int>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(settings_control::read_wordpack_snapshot(reply));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadServiceReply)->Arg(10)->Arg(100);

// A list without refresh after a refreshed one, on the word packs page: the cloud list is copied.
void BM_ApplyListWithoutRefresh(benchmark::State& state) {
  const int packs = static_cast<int>(state.range(0));
  settings_window::SettingsWindowState window(debian_font_store());
  window.settings.ui_language = UiLanguage::En;
  window.client_width = 1016;
  window.client_height = 728;
  window.wordpack_snapshot = *settings_control::read_wordpack_snapshot(service_reply(packs, true));
  settings_window::refresh_page(window);
  const settings_control::Snapshot without_catalogue =
      *settings_control::read_wordpack_snapshot(service_reply(packs, false));
  for (auto _ : state) {
    settings_control::JobEvent event{{}, settings_control::job_event::WordPacksLoaded{{}, without_catalogue}};
    window.page_data.wordpack_busy = true;
    benchmark::DoNotOptimize(settings_window::apply_wordpacks_loaded(window, event));
  }
}
BENCHMARK(BM_ApplyListWithoutRefresh)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
