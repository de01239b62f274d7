// SPDX-License-Identifier: Apache-2.0
#pragma once
// A shown settings window for the text fields' tests: a page of four fields (a single-line field,
// the multi-line translation input and the two sign-in fields) beside a page without any, and
// where the fields stand in the client area.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "settings_window_fixture.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"

namespace tavn::settings_window::testing {

inline settings_model::PageRow field_row(std::string_view id, settings_model::RowKind kind, std::string hint) {
  settings_model::PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = "Field";
  row.hint = std::move(hint);
  return row;
}

// Rows 0 to 3: device name, translation input (multi-line), sign-in phone, sign-in code.
inline settings_model::SettingsPage fields_page() {
  settings_model::SettingsPage page;
  page.id = "fields";
  page.title = "Fields";
  page.rows = {field_row("ux.txt.device_name", settings_model::row_kind::TextField{}, "Name this computer"),
               field_row("ux.txt.tr_input", settings_model::row_kind::TextArea{}, "Text to translate"),
               field_row("ux.txt.login_phone", settings_model::row_kind::TextField{}, "Phone"),
               field_row("ux.txt.login_code", settings_model::row_kind::TextField{}, "Code")};
  return page;
}

// The fields page first, then a page of switches only.
inline settings_model::PageModel field_pages() { return {fields_page(), plain_page("plain", "Plain", 3)}; }

class TextFieldWindowTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    register_system_controls();
    before_create();
    create(kWsOverlappedWindow | kWsVisible);
  }
  // What a test changes in the sources the window's state is built from.
  virtual void before_create() {}

  // The field pages laid out as the window lays them out, page 0 current.
  void show_field_pages(std::size_t page = 0) {
    with_state([&](SettingsWindowState& s) {
      s.page_models = field_pages();
      s.current_page = page;
      s.scroll_offset = 0.0F;
      relayout(s);
    });
  }

  // A layout of the given field items only, over the current page's rows, with the viewport
  // from y 100 to y 500: nothing else reads it before the next relayout.
  void lay_out_fields(const std::vector<settings_layout::HitItem>& items, float scale = 1.0F) {
    with_state([&](SettingsWindowState& s) {
      s.scale = scale;
      s.text_field_font.reset();
      s.layout = settings_layout::PageLayout{};
      s.layout.items = items;
      s.layout.body_rect = settings_layout::Rect{0, 100, 1000, 400};
    });
  }

  std::optional<WindowHandle> field_of(std::string_view row_id) {
    return with_state([&](SettingsWindowState& s) -> std::optional<WindowHandle> {
      for (const TextField& f : s.text_fields) {
        if (f.created && f.row_id == row_id) return f.window;
      }
      return std::nullopt;
    });
  }
  WindowHandle field(std::string_view row_id) {
    const std::optional<WindowHandle> found = field_of(row_id);
    EXPECT_TRUE(found.has_value()) << "no field for " << row_id;
    return found.value_or(WindowHandle{});
  }

  std::vector<WindowHandle> field_windows() {
    return with_state([](SettingsWindowState& s) {
      std::vector<WindowHandle> windows;
      for (const TextField& f : s.text_fields) {
        if (f.created) windows.push_back(f.window);
      }
      return windows;
    });
  }

  // Where the field stands in the main window's client area.
  FieldBox place_of(WindowHandle field) const {
    const WindowPoint origin = map_window_point(field, window_, WindowPoint{0, 0}).value_or(WindowPoint{});
    const WindowRect rect = get_window_rect(field).value_or(WindowRect{});
    return FieldBox{origin.x, origin.y, rect.width(), rect.height()};
  }

  std::string text_value(std::string_view row_id) {
    return with_state([&](SettingsWindowState& s) {
      const auto found = s.text_values.find(row_id);
      return found == s.text_values.end() ? std::string("<none>") : found->second;
    });
  }
};

inline settings_layout::HitItem field_item(std::uint64_t row, settings_layout::Rect rect) {
  return settings_layout::HitItem{settings_layout::HitKind::FieldHit, row, 0, rect};
}

inline std::uint32_t style_of(WindowHandle window) {
  return static_cast<std::uint32_t>(get_window_long(window, WindowLong::Style));
}
inline std::uint32_t ex_style_of(WindowHandle window) {
  return static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle));
}

}  // namespace tavn::settings_window::testing
