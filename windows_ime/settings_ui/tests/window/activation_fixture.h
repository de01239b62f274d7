// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the activation and pointer tests share: a window state as WM_CREATE builds it, over a test
// folder's settings.json, laid out tall enough that every row lies in view; small pages of chosen
// rows; and the items of its layout found by kind and row id.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/page_layout.h"
#include "settings_window_fixture.h"
#include "window/page_navigation.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window::testing {

inline settings_model::PageRow row_of_kind(std::string_view id, settings_model::RowKind kind, bool enabled = true) {
  settings_model::PageRow row = plain_row(id);
  row.kind = std::move(kind);
  row.enabled = enabled;
  return row;
}

inline settings_model::SettingsPage page_of(std::string_view id, std::vector<settings_model::PageRow> rows) {
  settings_model::SettingsPage page = plain_page(id, std::string(id), 0);
  page.rows = std::move(rows);
  return page;
}

inline float centre_x(const settings_layout::Rect& r) { return r.x + r.width / 2.0F; }
inline float centre_y(const settings_layout::Rect& r) { return r.y + r.height / 2.0F; }

class ActivationTest : public StateSourcesTest {
 protected:
  // The state a window at 96 DPI starts with, 1000 pixels wide and tall enough for every row.
  SettingsWindowState make_state() const {
    SettingsWindowState state = create_window_state(96, std::nullopt, sources(apps_light));
    // The microphone listing the creation queues belongs to the window's first dispatch; the cases
    // look at what their own activation queues.
    state.pending_actions.clear();
    state.client_width = 1000;
    state.client_height = 6000;
    relayout(state);
    return state;
  }

  // The pages become the state's, the one with that id current, laid out.
  static void use_pages(SettingsWindowState& state, settings_model::PageModel pages, std::string_view current) {
    state.page_models = std::move(pages);
    state.current_page = page_position(state.page_models, current);
    state.scroll_offset = 0.0F;
    relayout(state);
  }
  static void use_page(SettingsWindowState& state, settings_model::SettingsPage page) {
    const std::string_view id = page.id;
    use_pages(state, {std::move(page)}, id);
  }

  static std::optional<std::uint64_t> row_index(const SettingsWindowState& state, std::string_view id) {
    const auto& rows = state.page_models.at(state.current_page).rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return i;
    }
    return std::nullopt;
  }

  // The content item of that kind on the row with that id (the navigation entry of a page for
  // NavHit), or none.
  static std::optional<settings_layout::HitItem> find_item(const SettingsWindowState& state,
                                                           settings_layout::HitKind kind, std::string_view id,
                                                           std::uint64_t sub = 0) {
    if (kind == settings_layout::HitKind::NavHit) {
      const std::size_t page = page_position(state.page_models, id);
      for (const settings_layout::HitItem& item : state.layout.frame_items) {
        if (item.row == page) return item;
      }
      return std::nullopt;
    }
    const std::optional<std::uint64_t> row = row_index(state, id);
    if (!row) return std::nullopt;
    for (const settings_layout::HitItem& item : state.layout.items) {
      if (item.kind == kind && item.row == *row && item.sub == sub) return item;
    }
    return std::nullopt;
  }

  std::string text(const SettingsWindowState& state, std::string_view key) const {
    return localized_text(state_ui_tables(state), key);
  }
};

}  // namespace tavn::settings_window::testing
