// A key recorded on the shortcut page with Ctrl and Shift held: checked against the other actions'
// combinations, saved through the settings file's transaction into a folder on tmpfs, and the
// pages built and laid out again; Ctrl+Shift+K and Ctrl+Shift+J in turn, at 1000 × 720 and
// scale 1 with every Debian font.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "debian_font_folders.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "shortcut/shortcut.h"
#include "window/page_navigation.h"
#include "window/shortcut_recorder.h"
#include "window/window_state_setup.h"

namespace tavn {
namespace {

using settings_window::SettingsWindowState;

constexpr std::size_t kOcr = 4;

// A folder of its own under /dev/shm (the temporary folder where there is none), gone at the end.
class TmpfsFolder {
 public:
  TmpfsFolder() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    path_ = base / ("tavn-shortcut-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TmpfsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_RecordedKeySaved(benchmark::State& bench) {
  TmpfsFolder folder;
  const settings_window::WindowStateSources sources{
      .settings_path = folder.path() / "settings.json",
      .client_config_path = folder.path() / "client-config.json",
      .read_apps_theme = [] { return AppsTheme{true, 1}; },
      .make_fonts = [] { return debian_font_store(); },
  };
  settings_window::replace_window_state_sources(sources);
  SettingsWindowState state = settings_window::create_window_state(96, "shortcut", sources);
  state.client_width = 1000;
  state.client_height = 720;
  settings_window::relayout(state);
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
