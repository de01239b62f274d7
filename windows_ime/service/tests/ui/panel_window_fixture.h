// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the list-panel tests of the host window share: a host window over the generated fonts, a
// UI handle whose event hub has two sessions (the first owns the event queue), a fixed wall clock
// for the clipboard's time labels, and helpers that open a panel on given rows as a session's
// ShowPanel would leave it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "shared_state/event_hub.h"
#include "text_catalog/ui_strings.h"
#include "ui/candidate_window.h"
#include "ui/ui_log.h"
#include "ui/ui_state.h"

namespace tavn::testdata {

// 2026-12-29 12:00:00 UTC.
inline constexpr std::int64_t kPanelNow = 1'798'545'600;

class PanelWindowTest : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kOwner = 11;
  static constexpr std::uint64_t kOther = 12;
  static constexpr const char* kHostClass = "PanelWindowTestHost";

  virtual void install_fonts(FontFolders& folders) { install_every_generated_font(folders); }

  void SetUp() override {
    install_fonts(folders_);
    register_system_controls();
    (void)register_class(WindowClass{kHostClass, {}, 0});
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    params.class_name = kHostClass;
    params.style = kWsPopup;
    params.width = 1;
    params.height = 1;
    host_ = *create_window_ex(params);
    ui_->event_hub = hub_;
    ui_->text_lookup = catalog_text;
    EXPECT_TRUE(hub_->register_input_session(kOwner, "panel-owner", 100));
    EXPECT_TRUE(hub_->register_input_session(kOther, "panel-other", 100));
    hub_->activate_event_session(kOwner);
    state_.host = host_;
    state_.ui = ui_;
    state_.fonts = std::make_unique<FontStore>(folders_.store(log_));
    state_.panel_services.clock = [] { return std::chrono::system_clock::time_point{std::chrono::seconds{kPanelNow}}; };
    set_caret(CaretPlacement{100, 200, 2, 20, 96, false});
  }
  void TearDown() override {
    state_.tooltip.hwnd = WindowHandle{};
    destroy_candidate_buttons(state_.accessible_action_buttons);
    (void)destroy_window(host_);
    (void)unregister_class(kHostClass);
    clear_scripted_failures();
  }

  void set_caret(CaretPlacement caret) {
    auto state = ui_->state.lock();
    (*state)->candidate_view.owner = kOwner;
    (*state)->connection_carets[kOwner] = caret;
  }
  void set_ui_language(UiLanguage language, ThemeMode theme = ThemeMode::Light) {
    Settings settings;
    settings.ui_language = language;
    settings.theme = theme;
    auto copy = ui_->settings_copy.lock();
    **copy = std::make_shared<const Settings>(settings);
  }

  void open_clipboard(std::vector<ClipItem> rows) {
    state_.panel.clip_rows = std::move(rows);
    state_.panel.clip_selected = 0;
    state_.panel.kind = PanelKind::Clipboard;
    state_.panel_owner = kOwner;
  }
  void open_phrases(std::vector<PhraseRow> rows) {
    state_.panel.phrase_rows = std::move(rows);
    state_.panel.phrase_selected = 0;
    state_.panel.kind = PanelKind::Phrases;
    state_.panel_owner = kOwner;
  }

  const ToolPanelLayout* painted() const {
    const auto* panel = std::get_if<PaintedPanel>(&state_.layout);
    return panel != nullptr ? &panel->layout : nullptr;
  }
  std::vector<CandidateButton> row_buttons() const {
    std::vector<CandidateButton> out;
    for (const auto& button : state_.accessible_action_buttons) {
      if (!button) break;
      out.push_back(*button);
    }
    return out;
  }
  std::string text(std::string_view key) const { return catalog_text(UiLanguage::Zh, key); }

  FontFolders folders_;
  CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  WindowHandle host_;
  UiState state_;
};

inline std::vector<PhraseRow> three_phrases() {
  return {PhraseRow{"p_one", "您好，请问有什么可以帮您？", "nh", true}, PhraseRow{"p_two", "稍后回复您", "", false},
          PhraseRow{"p_three", "Thank you!", "ty", false}};
}

// Copied from seconds ago to days ago.
inline std::vector<ClipItem> clips_of_every_age() {
  return {ClipItem{"刚复制的一段文字", kPanelNow - 5, false, std::nullopt},
          ClipItem{"https://example.org/a/long/path?query=1", kPanelNow - 7 * 60, true, std::string("browser")},
          ClipItem{"会议纪要：\n第一项，第二项", kPanelNow - 3 * 3600, false, std::nullopt},
          ClipItem{"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", kPanelNow - 2 * 86400, false, std::nullopt}};
}

}  // namespace tavn::testdata
