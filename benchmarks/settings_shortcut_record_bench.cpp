// SPDX-License-Identifier: Apache-2.0
// A key recorded on the shortcut page with Ctrl and Shift held: checked against the other actions'
// combinations, saved through the settings file's transaction into a folder on tmpfs, and the
// pages built and laid out again; Ctrl+Shift+K and Ctrl+Shift+J in turn, at 1000 × 720 and
// scale 1 with every Debian font.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "settings_bench_window.h"
#include "shortcut/shortcut.h"
#include "window/shortcut_recorder.h"
#include "window/window_state_setup.h"

namespace tavn {
namespace {

using settings_window::SettingsWindowState;

constexpr std::size_t kOcr = 4;

void BM_RecordedKeySaved(benchmark::State& bench) {
  TmpfsFolder folder("shortcut-bench");
  SettingsWindowState state = bench_window_state(folder.path(), "shortcut");
  std::array<std::uint8_t, 256> keys{};
  keys[kVkControl] = 0x80;
  keys[kVkShift] = 0x80;
  (void)set_keyboard_state(keys);
  const std::uint32_t letters[2] = {'K', 'J'};
  std::size_t turn = 0;
  for (auto _ : bench) {
    const std::uint32_t key = letters[turn++ & 1U];
    state.recording_row = "key.ocr";
    benchmark::DoNotOptimize(settings_window::record_shortcut_key(state, key));
    if (state.settings.shortcuts.at(kOcr) != Shortcut{key, kShortcutCtrl | kShortcutShift} || state.recording_row) {
      bench.SkipWithError("the recorded key was not saved");
      break;
    }
  }
  reset_key_state();
  settings_window::replace_window_state_sources(std::nullopt);
}
BENCHMARK(BM_RecordedKeySaved)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
