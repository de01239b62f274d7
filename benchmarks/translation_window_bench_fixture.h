// SPDX-License-Identifier: Apache-2.0
#pragma once
// The real translation window for a benchmark: opened for the user alone on a 144 DPI monitor,
// its texts drawn through FreeType, no worker ever started.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/window_text_services.h"
#include "log/log_sink.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "settings/settings_file.h"
#include "shared_state/ui_handle.h"
#include "store/settings_store.h"
#include "ui/translation_window.h"

namespace tavn {

struct BenchTranslationWindow {
  BenchTranslationWindow() {
    register_system_controls();
    use_manual_window_clock();
    (void)set_monitors({Monitor{WindowRect{0, 0, 2880, 1620}, WindowRect{0, 0, 2880, 1560}, 144}});
    dir = std::filesystem::temp_directory_path() / ("translation_window_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    Settings settings;
    settings.ui_language = UiLanguage::Zh;
    (void)write_settings_file(data_paths_in(dir).settings, settings);
    store = std::make_shared<SettingsStore>(data_paths_in(dir), LoadedSettings{settings, std::nullopt}, log);
    TranslationWindowEnv env;
    env.start_thread = [](std::string, std::function<void()>) { return false; };
    state = create_translation_window(ui, store, std::move(env));
    if (!state) return;
    const std::filesystem::path fonts_dir = testdata::build_installation_fonts_dir();
    // As the UI thread does: the edit measures its font and draws its text through FreeType.
    install_window_text_services([this, fonts_dir] { return FontStore(fonts_dir, std::nullopt, log); });
    state->fonts = std::make_unique<FontStore>(fonts_dir, std::nullopt, log);
    state->input_fonts.fonts_dir = fonts_dir;
    open_translation_window(*state, std::nullopt, 0, std::nullopt, "", false, false);
  }
  ~BenchTranslationWindow() {
    destroy_translation_window(std::move(state));
    remove_window_text_services();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  NullLogSink log;
  std::filesystem::path dir;
  std::shared_ptr<UiHandle> ui = std::make_shared<UiHandle>();
  std::shared_ptr<SettingsStore> store;
  std::unique_ptr<TranslationWindowState> state;
};

}  // namespace tavn
