// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the emoji window's tests share: the system controls, one 1920 × 1080 monitor (its task
// bar leaves 1040), the UI's settings copy, an event hub with sessions awaiting their captures, an
// application window as the host, and the window made over Debian's fonts with its recents in a
// fresh data folder. Everything runs on the test thread; pump() lets the queued messages run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "ipc/messages.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_painting.h"
#include "shared_state/event_hub.h"
#include "temp_dir/temp_dir_test.h"
#include "test_host_window.h"
#include "text_catalog/ui_strings.h"
#include "ui/emoji_window.h"
#include "ui/emoji_window_steps.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"

namespace tavn::testdata {

inline constexpr WindowRect kEmojiScreen{0, 0, 1920, 1080};
inline constexpr WindowRect kEmojiWorkArea{0, 0, 1920, 1040};

// What one capture received: none, or the one result of it.
struct CaptureResult {
  bool commit = false;
  std::string text;
  std::uint32_t caret_back = 0;
};

class EmojiWindowTest : public TempDirTest {
 protected:
  static constexpr std::uint64_t kSession = 41;
  static constexpr std::uint64_t kOtherSession = 42;
  static constexpr std::uint64_t kCapture = 9001;

  void SetUp() override {
    TempDirTest::SetUp();
    register_system_controls();
    install_fonts(folders_);
    ASSERT_TRUE(set_monitors({Monitor{kEmojiScreen, kEmojiWorkArea, 96}}));
    reset_key_state();
    Settings settings;
    settings.ui_language = UiLanguage::Zh;
    settings.theme = ThemeMode::Light;
    set_settings(settings);
    ui_->event_hub = hub_;
    ui_->text_lookup = catalog_text;
    ui_->current_language = Language::Zh;
    for (const std::uint64_t session : {kSession, kOtherSession}) {
      ASSERT_TRUE(hub_->register_input_session(session, "emoji-session-" + std::to_string(session), 1));
    }
    host_.ui = ui_;
    host_.panel_services.clock = [] { return std::chrono::system_clock::time_point{}; };
    app_window_ = make_app_window();
    set_caret(CaretPlacement{300, 400, 2, 20, 96, false});
  }

  void TearDown() override {
    destroy_emoji_window(std::move(host_.emoji_window));
    if (is_window(app_window_)) (void)destroy_window(app_window_);
    clear_scripted_failures();
    reset_key_state();
    reload_monitors_from_environment();
    TempDirTest::TearDown();
  }

  // The fonts the window draws and decides what is drawable with.
  virtual void install_fonts(FontFolders& folders) { install_every_debian_font(folders); }

  void set_settings(const Settings& settings) {
    auto copy = ui_->settings_copy.lock();
    **copy = std::make_shared<const Settings>(settings);
  }
  Settings settings() { return *ui_settings_snapshot(*ui_); }

  // The window made as the first request makes it, then given the test's fonts and data folder.
  EmojiWindowState& window() {
    if (!host_.emoji_window) {
      host_.emoji_window = create_emoji_window(host_);
      EXPECT_TRUE(host_.emoji_window);
      EmojiWindowState& w = *host_.emoji_window;
      w.font_store = std::make_unique<FontStore>(folders_.store(font_log_));
      w.services.emoji.fonts = w.font_store.get();
      w.fonts.fonts_dir = folders_.installation_dir();
      w.panel.recent_path = recents_file();
    }
    return *host_.emoji_window;
  }

  std::filesystem::path recents_file() const { return dir_ / "emoji_recent.json"; }

  // The session's request as it makes it: it awaits the capture, then asks.
  void open(std::uint64_t capture = kCapture, std::uint64_t session = kSession) {
    (void)window();
    ASSERT_TRUE(hub_->set_event_target(session, capture));
    open_emoji_panel(host_, session, capture, app_window_.value);
    pump();
  }

  // The session's results so far.
  std::vector<CaptureResult> results(std::uint64_t session = kSession) {
    std::vector<CaptureResult> out;
    while (auto event = hub_->wait_session_event(session, EventHub::Clock::time_point{})) {
      if (const auto* commit = std::get_if<server_event::EmojiPanelCommit>(&*event)) {
        out.push_back(CaptureResult{true, commit->text, commit->caret_back});
      } else if (std::holds_alternative<server_event::EmojiPanelCancel>(*event)) {
        out.push_back(CaptureResult{});
      }
    }
    return out;
  }
  std::vector<std::uint64_t> cancelled_captures(std::uint64_t session) {
    std::vector<std::uint64_t> out;
    while (auto event = hub_->wait_session_event(session, EventHub::Clock::time_point{})) {
      if (const auto* cancel = std::get_if<server_event::EmojiPanelCancel>(&*event)) out.push_back(cancel->capture);
    }
    return out;
  }

  void set_caret(CaretPlacement caret) { set_owner_caret(*ui_, kSession, caret); }

  WindowHandle make_app_window() { return make_test_app_window("EmojiTestApplication"); }

  void pump() { (void)process_queued_messages(); }

  const EmojiView& view() {
    EXPECT_TRUE(window().panel.emoji);
    return *window().panel.emoji;
  }

  // The screen point at the centre of a painted rectangle of the window.
  WindowPoint screen_point(const PanelRect& r) {
    const WindowRect at = get_window_rect(window().window).value_or(WindowRect{});
    return WindowPoint{at.left + static_cast<std::int32_t>(r.x + r.width / 2),
                       at.top + static_cast<std::int32_t>(r.y + r.height / 2)};
  }
  void click_at(const PanelRect& r) {
    click(screen_point(r));
    pump();
  }
  // The cell showing text, after the grid scrolled to it by the arrow keys if it lies below.
  std::optional<std::uint64_t> cell_of(std::string_view text) {
    const auto& items = view().items;
    const auto found = std::find(items.begin(), items.end(), text);
    if (found == items.end()) return std::nullopt;
    return static_cast<std::uint64_t>(found - items.begin());
  }
  std::optional<std::uint64_t> tab_position(EmojiTabKind kind) {
    const std::vector<EmojiTab> tabs = emoji_tabs(view().groups);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      if (tabs[i].kind == kind) return i;
    }
    return std::nullopt;
  }
  void type(std::u16string_view text) {
    (void)set_edit_text(window().search_box, text);
    pump();
  }
  void key(std::uint32_t virtual_key) {
    press_key(virtual_key);
    pump();
  }

  FontFolders folders_;
  NullLogSink font_log_;
  CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  UiState host_;
  WindowHandle app_window_;
};

}  // namespace tavn::testdata
