// SPDX-License-Identifier: Apache-2.0
// A navigation target followed on the window thread, with Debian's fonts at 1000 × 720 DIP: a page
// switch (the pages rebuilt and laid out), and the phrase editor opened for one of 200 phrases in
// phrases.tsv (the file read, the phrase page shown, the edit sheet laid over it) and closed again.
// No service and no job: the page jobs of the pages switched to start nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "debian_font_folders.h"
#include "gfx/theme_palette.h"
#include "ime_core/platform/process.h"
#include "phrase/phrase_file.h"
#include "temp_dir/temp_dir.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"

namespace tavn {
namespace {

settings_window::SettingsWindowState window_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = 720;
  state.settings.ui_language = UiLanguage::En;
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  settings_window::refresh_page(state);
  return state;
}

void BM_OpenPageTarget(benchmark::State& bench) {
  settings_window::SettingsWindowState state = window_state();
  bool about = false;
  for (auto _ : bench) {
    settings_window::open_settings_target(state, about ? "help" : "appearance");
    about = !about;
  }
}
BENCHMARK(BM_OpenPageTarget)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenAndCloseThePhraseEditor(benchmark::State& bench) {
  testdata::TempDir root;
  std::string file(kPhrasesFirstLine);
  for (int n = 0; n < 200; ++n) {
    file += "p_" + std::to_string(n) + "\t常用短语 " + std::to_string(n) + "\tc" + std::to_string(n) + "\t" +
            std::to_string(n) + "\t0\t0\n";
  }
  testdata::write_file(root.path() / "phrases.tsv", file);
  (void)set_environment_value("TAVN_DATA_DIR", root.path().string());
  settings_window::SettingsWindowState state = window_state();
  for (auto _ : bench) {
    settings_window::open_settings_target(state, "edit-phrase:p_150");
    if (!state.active_sheet) bench.SkipWithError("the editor did not open");
    (void)settings_window::close_sheet(state);
  }
}
BENCHMARK(BM_OpenAndCloseThePhraseEditor)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
