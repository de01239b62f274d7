// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation window's tests share: the system controls registered, one 1920 × 1080
// monitor (its task bar leaves 1040), a manual window clock, a settings file in a fresh data
// folder, a UI handle whose event hub has one session owning the event queue, an application
// window to restore, and the window itself made with a test environment over the generated
// fonts (or others a test class installs). Workers the window starts run on threads joined
// before the window goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "settings/settings_file.h"
#include "shared_state/event_hub.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "test_host_window.h"
#include "text_catalog/ui_strings.h"
#include "ui/translation_window.h"
#include "ui/ui_log.h"

namespace tavn::testdata {

inline constexpr WindowRect kTranslationScreen{0, 0, 1920, 1080};
inline constexpr WindowRect kTranslationWorkArea{0, 0, 1920, 1040};

class TranslationWindowTest : public TempDirTest {
 protected:
  static constexpr std::uint64_t kSession = 31;
  static constexpr std::uint64_t kCapture = 7001;

  void SetUp() override {
    TempDirTest::SetUp();
    register_system_controls();
    install_fonts(folders_);
    ASSERT_TRUE(set_monitors({Monitor{kTranslationScreen, kTranslationWorkArea, 96}}));
    use_manual_window_clock();
    clear_automation_event_log();
    Settings settings;
    settings.ui_language = UiLanguage::Zh;
    adjust_settings(settings);
    ASSERT_TRUE(write_settings_file(data_paths_in(dir_).settings, settings));
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, store_log_);
    ui_->event_hub = hub_;
    ui_->text_lookup = catalog_text;
    ASSERT_TRUE(hub_->register_input_session(kSession, "translation-session", 1));
    hub_->activate_event_session(kSession);
    app_window_ = make_app_window();
    env_ = test_env();
    if (create_at_setup()) make_window();
  }

  void TearDown() override {
    join_workers();
    destroy_translation_window(std::move(state_));
    if (is_window(app_window_)) (void)destroy_window(app_window_);
    clear_scripted_failures();
    use_steady_window_clock();
    reload_monitors_from_environment();
    TempDirTest::TearDown();
  }

  // Hooks for a test class: the fonts the window measures and draws with, the settings written at
  // the start, whether the window is made in SetUp, and the environment it is made with.
  virtual void install_fonts(FontFolders& folders) { install_every_generated_font(folders); }
  virtual void adjust_settings(Settings&) {}
  virtual bool create_at_setup() { return true; }
  virtual TranslationWindowEnv test_env() {
    TranslationWindowEnv env;
    env.start_thread = [this](std::string name, std::function<void()> body) {
      std::lock_guard lock(workers_mutex_);
      started_threads_.push_back(name);
      workers_.emplace_back(std::move(body));
      return true;
    };
    env.agent = [] { return std::shared_ptr<ApiAgent>(); };
    env.account_token = [] { return std::optional<std::string>(); };
    return env;
  }

  // The window over the generated fonts; false when it could not be made.
  bool make_window() {
    state_ = create_translation_window(ui_, store_, env_);
    if (!state_) return false;
    // Measured with fonts whose advances are known, whatever the machine has.
    state_->fonts = std::make_unique<FontStore>(folders_.store(font_log_));
    state_->input_fonts.fonts_dir = folders_.installation_dir();
    return true;
  }

  void join_workers() {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(workers_mutex_);
      workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
  }
  std::vector<std::string> started_threads() {
    std::lock_guard lock(workers_mutex_);
    return started_threads_;
  }

  // A top-level application window on this thread, as the window restores the focus to.
  WindowHandle make_app_window() { return make_test_app_window("TranslationTestApplication"); }

  // The caret the candidate window state gives: the session owns the candidate view.
  void set_caret(CaretPlacement caret) { set_owner_caret(*ui_, kSession, caret); }

  void pump() { (void)process_queued_messages(); }

  std::vector<ServerEvent> events() {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(kSession, EventHub::Clock::time_point{})) out.push_back(*event);
    return out;
  }

  WindowHandle child(TranslationControl kind, std::uint64_t index = 0) const {
    return translation_child(*state_, kind, index);
  }
  std::string child_text(TranslationControl kind, std::uint64_t index = 0) const {
    return window_text(child(kind, index));
  }
  std::optional<WindowRect> child_rect(TranslationControl kind, std::uint64_t index = 0) const {
    return get_window_rect(child(kind, index));
  }
  std::string text(std::string_view key) const { return catalog_text(UiLanguage::Zh, key); }
  // The name a screen reader reads for the window's client object; empty when it has none.
  static std::string accessible_name(WindowHandle w) {
    const AccProps props = hwnd_props(w, kObjidClient, kChildidSelf);
    const auto found = props.find(kPropidAccName);
    if (found == props.end()) return {};
    const std::string* name = std::get_if<std::string>(&found->second);
    return name ? *name : std::string();
  }

  FontFolders folders_;
  NullLogSink font_log_;
  CapturedLog store_log_;
  CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  WindowHandle app_window_;
  TranslationWindowEnv env_;
  std::unique_ptr<TranslationWindowState> state_;

 private:
  std::mutex workers_mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::string> started_threads_;
};

}  // namespace tavn::testdata
