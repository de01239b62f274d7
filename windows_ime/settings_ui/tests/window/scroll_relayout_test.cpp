// SPDX-License-Identifier: Apache-2.0
// The window's scroll-only moves, by key, wheel and focus, on a long page of text fields and on the
// translate page with its recents list: each leaves the layout a new layout at the offset makes,
// and the text fields' windows follow it as after a new layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "../layout/layout_differences.h"
#include "platform/window_system/message_loop.h"
#include "text_field_fixture.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitKind;
using settings_layout::Rect;
using settings_layout::layout_compare::first_differences;
using settings_layout::layout_compare::layout_differences;
using testing::with_state;

constexpr std::uint32_t kPageDown = 34, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;

// The four fields first, then enough switches that the page scrolls far.
settings_model::SettingsPage long_fields_page() {
  settings_model::SettingsPage page = testing::fields_page();
  const settings_model::SettingsPage switches = testing::plain_page("plain", "Plain", 30);
  page.rows.insert(page.rows.end(), switches.rows.begin(), switches.rows.end());
  return page;
}

enum class Route { Key, Wheel, Focus };

struct Step {
  const char* what;
  Route route;
  std::uint32_t key = 0;        // Route::Key
  std::int32_t wheel = 0;       // Route::Wheel: the delta, 120 a notch
  std::uint64_t focus_row = 0;  // Route::Focus: the row whose rect is brought into view
};

const Step kSteps[] = {
    {"down", Route::Key, kDown},
    {"page down", Route::Key, kPageDown},
    {"a wheel notch back", Route::Wheel, 0, 120},
    {"half a notch on", Route::Wheel, 0, -60},
    {"end", Route::Key, kEnd},
    {"up", Route::Key, kUp},
    {"the focus on the first field", Route::Focus, 0, 0, 0},
    {"the focus on the last switch", Route::Focus, 0, 0, 33},
    {"home", Route::Key, kHome},
};

class ScrollRelayout : public testing::TextFieldWindowTest {
 protected:
  void show(const settings_model::SettingsPage& page) {
    with_state([&](SettingsWindowState& s) {
      s.page_models = {page};
      s.current_page = 0;
      s.scroll_offset = 0.0F;
      relayout(s);
    });
    create_text_fields(window_);
  }

  void take(const Step& step) {
    switch (step.route) {
      case Route::Key: (void)send_message(window_, kWmKeyDown, step.key, 0); break;
      case Route::Wheel: {
        const WindowPoint inside = with_state([](SettingsWindowState& s) {
          const Rect& body = s.layout.body_rect;
          return WindowPoint{static_cast<std::int32_t>(body.x + 20), static_cast<std::int32_t>(body.y + 20)};
        });
        const auto wparam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(step.wheel)) << 16;
        (void)send_message(window_, kWmMouseWheel, wparam, screen_lparam(inside));
        break;
      }
      case Route::Focus:
        with_state([&](SettingsWindowState& s) { (void)scroll_into_view(s, s.layout.row_rects.at(step.focus_row)); });
        create_text_fields(window_);
        break;
    }
  }

  // The layout and offsets as they are, against a new layout of the same state.
  void expect_as_laid_out_again(const std::string& where) {
    with_state([&](SettingsWindowState& s) {
      const settings_layout::PageLayout moved = s.layout;
      const float offset = s.scroll_offset;
      const float inner = s.inner_scroll_offset;
      relayout(s);
      const std::vector<std::string> differences = layout_differences(moved, s.layout);
      EXPECT_TRUE(differences.empty()) << where << first_differences(differences);
      EXPECT_EQ(offset, s.scroll_offset) << where;
      EXPECT_EQ(inner, s.inner_scroll_offset) << where;
    });
  }

  // Every field window in view stands where its item now is.
  void expect_fields_follow(const std::string& where) {
    with_state([&](SettingsWindowState& s) {
      for (const TextField& f : s.text_fields) {
        if (!f.created) continue;
        const settings_layout::HitItem* item = nullptr;
        for (const auto& i : s.layout.items) {
          if (i.kind == HitKind::FieldHit && s.page_models[0].rows.at(i.row).id == f.row_id) item = &i;
        }
        ASSERT_NE(item, nullptr) << where << " " << f.row_id;
        if (!text_field_in_view(item->rect, s.layout.body_rect)) continue;
        const FieldBox box = text_field_box(item->rect, s.scale, f.row_id == "ux.txt.tr_input");
        EXPECT_EQ(place_of(f.window).y, box.y) << where << " " << f.row_id;
      }
    });
  }
};

TEST_F(ScrollRelayout, EveryScrollOnlyMoveIsTheNewLayoutAndTheFieldsFollow) {
  for (const float scale : {1.0F, 1.5F}) {
    with_state([&](SettingsWindowState& s) { s.scale = scale; });
    show(long_fields_page());
    float last = 0.0F;
    std::size_t moves = 0;
    for (const Step& step : kSteps) {
      const std::string where = std::string(step.what) + " at " + std::to_string(scale);
      take(step);
      expect_as_laid_out_again(where);
      expect_fields_follow(where);
      const float now = with_state([](SettingsWindowState& s) { return s.scroll_offset; });
      moves += now != last ? 1 : 0;
      last = now;
    }
    EXPECT_GE(moves, 7U) << "the steps scroll the page, at " << scale;
  }
}

TEST_F(ScrollRelayout, TheTranslatePageKeepsItsRecentsListWhereANewLayoutPutsIt) {
  with_state([](SettingsWindowState& s) {
    for (int i = 0; i < 16; ++i) {
      s.page_data.translate_recents.push_back({"source " + std::to_string(i), "target", "", "", ""});
    }
    s.client_height = 420;
    refresh_page(s);
    const auto found =
        std::ranges::find(s.page_models, std::string_view("translate"), &settings_model::SettingsPage::id);
    ASSERT_NE(found, s.page_models.end());
    s.current_page = static_cast<std::size_t>(found - s.page_models.begin());
    s.scroll_offset = 0.0F;
    // The list at its end, so that a list shortened by the page's move takes its offset back.
    s.inner_scroll_offset = 100000.0F;
    relayout(s);
    ASSERT_TRUE(s.layout.inner_scroll.has_value());
    ASSERT_GT(s.layout.inner_scroll->scroll_range, 0.0F) << "the list scrolls by itself";
    ASSERT_GT(s.layout.content_height - s.layout.body_rect.height, 120.0F) << "the page scrolls";
  });
  create_text_fields(window_);
  float column_top = with_state([](SettingsWindowState& s) { return s.layout.inner_scroll->side_panel.y; });
  std::vector<float> ranges;
  float inner_before = with_state([](SettingsWindowState& s) { return s.inner_scroll_offset; });
  std::size_t clamped = 0;
  for (const std::uint32_t key : {kDown, kDown, kEnd, kUp, kHome}) {
    const std::string where = "key " + std::to_string(key);
    (void)send_message(window_, kWmKeyDown, key, 0);
    expect_as_laid_out_again(where);
    with_state([&](SettingsWindowState& s) {
      EXPECT_LE(s.inner_scroll_offset, s.layout.inner_scroll->scroll_range)
          << where << ": the list's offset is kept in range";
      clamped += s.inner_scroll_offset < inner_before ? 1 : 0;
      inner_before = s.inner_scroll_offset;
      column_top = std::min(column_top, s.layout.inner_scroll->side_panel.y);
      if (std::ranges::find(ranges, s.layout.inner_scroll->scroll_range) == ranges.end()) {
        ranges.push_back(s.layout.inner_scroll->scroll_range);
      }
    });
  }
  EXPECT_EQ(column_top, with_state([](SettingsWindowState& s) { return s.layout.body_rect.y; }))
      << "scrolled far enough, the column stuck to the viewport's top";
  EXPECT_GE(ranges.size(), 2U) << "the page's moves changed how far the list scrolls";
  EXPECT_GE(clamped, 1U) << "a list made shorter took the list's offset back with it";
}

}  // namespace
}  // namespace tavn::settings_window
