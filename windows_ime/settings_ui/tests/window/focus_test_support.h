// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the keyboard focus tests share: a window state over a test folder's settings.json, with the
// real pages built from page data (phrases, word packs) or pages made by hand, laid out at
// 1000 × 720, and the focus list's ids and entries looked up by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_window_fixture.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"

namespace tavn::settings_window::testing {

// A main window handle that no field has; the pure handlers only compare it.
inline constexpr WindowHandle kMainWindow{0x1000};

inline std::vector<std::string> focus_ids(const SettingsWindowState& state) {
  std::vector<std::string> ids;
  for (const FocusTarget& target : focus_targets(state)) ids.push_back(target.id);
  return ids;
}

inline std::vector<settings_model::PhraseItem> phrases(std::initializer_list<std::pair<const char*, bool>> items) {
  std::vector<settings_model::PhraseItem> list;
  for (const auto& [text, pinned] : items) list.push_back({text, "", pinned});
  return list;
}

class FocusStateTest : public StateSourcesTest {
 protected:
  void SetUp() override {
    StateSourcesTest::SetUp();
    state_.settings_path = settings_path();
    state_.client_width = 1000;
    state_.client_height = 720;
    // The window's own defaults: the list in the user's order, so that phrases move.
    state_.settings.phrase_recent_first = false;
    state_.settings.ui_language = UiLanguage::En;
  }

  // The page of that id among the pages the page data makes, at the top.
  void show_page(std::string_view id) {
    refresh_page(state_);
    const std::size_t at = page_position(state_.page_models, id);
    ASSERT_LT(at, state_.page_models.size()) << id;
    state_.current_page = at;
    state_.scroll_offset = 0.0F;
    relayout(state_);
  }
  // Pages made by hand, at the top of current.
  void show_pages(settings_model::PageModel pages, std::size_t current) {
    state_.page_models = std::move(pages);
    state_.current_page = current;
    state_.scroll_offset = 0.0F;
    relayout(state_);
  }

  std::optional<FocusTarget> target(std::string_view id) const { return focus_target_by_id(state_, id); }
  // The row of the current page with that id (the first of them).
  std::uint64_t row_index(std::string_view id) const {
    const auto& rows = state_.page_models.at(state_.current_page).rows;
    const auto found = std::ranges::find(rows, id, &settings_model::PageRow::id);
    EXPECT_NE(found, rows.end()) << id;
    return static_cast<std::uint64_t>(found - rows.begin());
  }

  NavOutcome press(NavKey key, bool shift = false, WindowHandle to = kMainWindow) {
    return handle_nav_key(state_, key, to, kMainWindow, shift);
  }

  SettingsWindowState state_{empty_fonts()};
};

// A field entry as create_text_fields leaves it once its window is filled.
inline TextField created_field(std::string_view row_id, std::uint64_t row, WindowHandle window) {
  TextField field;
  field.created = true;
  field.window = window;
  field.row_id = std::string(row_id);
  field.row = row;
  field.initial_text_pending = false;
  return field;
}

}  // namespace tavn::settings_window::testing
