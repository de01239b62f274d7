// SPDX-License-Identifier: Apache-2.0
// An offline status result applied on the window thread as the drain applies it: settings.json read
// again under its lock, account.bin's stamp compared, the record kept, the client configuration's
// offer read again, and the offline page rebuilt. It comes with every poll of the offline page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/job_event.h"
#include "debian_font_folders.h"
#include "temp_dir/temp_dir.h"
#include "window/offline_setup.h"
#include "window/job_drain.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/window_state.h"

namespace tavn {
namespace {

// Times one status result from event to rebuilt page, with real files in a temporary folder. The
// setup writes the settings and the client configuration, loads the page data, builds the pages
// and selects the offline one; each pass then makes an event with a new request number, applies it
// and refreshes the page. A check after the loop confirms that the record reached the page data,
// since a dropped result would still yield a time.
OfflineSnapshot downloading_record(std::uint64_t done) {
  OfflineSnapshot record;
  record.state = OfflineState::downloading;
  record.visible = true;
  record.enabled = true;
  for (const char* code : {"mvf", "mn_cyrl", "zh", "bo", "ug"}) {
    record.langs.push_back(LangStatus{code, OcrAvailability::available, 48u << 20, true});
  }
  record.download = DownloadProgress{"downloading", "tavn-ocr.tar.gz", done, 240u << 20, 3u << 20, 60, false};
  record.version = "1.0.0";
  return record;
}

void BM_ApplyOfflineStatus(benchmark::State& bench) {
  const testdata::TempDir dir;
  settings_window::install_offline_jobs();
  settings_window::SettingsWindowState state(debian_font_store());
  // The paths are set before anything is loaded, so that the run works on its own files and not
  // the user's.
  state.data_dir = dir.path();
  state.settings_path = dir.path() / "settings.json";
  state.client_config_path = dir.path() / "client-config.json";
  testdata::write_file(state.settings_path, R"({"ui_language": 2})");
  // The address comes from the state's own settings, so the configuration file and the settings
  // name the same server.
  testdata::write_file(state.client_config_path,
                       "{\"api_base\": \"" + state.settings.api_base_url +
                           "\", \"config\": {\"schema\": 1, \"config_version\": 1, \"offline_sdk\": {\"enabled\": true, "
                           "\"platforms\": [\"windows_x64\"]}}}");
  state.client_width = 1016;
  state.client_height = 728;
  settings_window::reload_page_data(state);
  settings_window::refresh_page(state);
  const auto& pages = state.page_models;
  const auto offline = std::ranges::find(pages, std::string_view("offline_ai"), &settings_model::SettingsPage::id);
  if (offline == pages.end()) {
    bench.SkipWithError("no offline page");
    return;
  }
  // Kept as an index, because refresh_page rebuilds the page models and an iterator into them
  // might not survive that.
  state.current_page = static_cast<std::size_t>(offline - pages.begin());
  std::uint64_t request = 0;
  for (auto _ : bench) {
    ++request;
    // The state and the event get the same number, so the result answers the request the state has
    // on record.
    state.jobs.offline_request = request;
    // Building the event is part of the timed work. The amount done grows by 1 << 20 a pass
    // (request 3 gives 3145728), so successive records differ.
    settings_control::JobEvent event{
        {}, settings_control::job_event::OfflineStatusLoaded{request, downloading_record(request << 20), true}};
    const settings_window::EventUse use = settings_window::apply_job_event(state, event);
    settings_window::refresh_page(state);
    benchmark::DoNotOptimize(use);
  }
  if (!state.page_data.offline_status || state.page_data.offline_status->state != OfflineState::downloading) {
    bench.SkipWithError("the record was not applied");
  }
}
BENCHMARK(BM_ApplyOfflineStatus)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
