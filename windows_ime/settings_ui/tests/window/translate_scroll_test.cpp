// SPDX-License-Identifier: Apache-2.0
// The translate page's recents list keeps its place across the window's relayouts, clamped to how
// far it can scroll, and across a visit to another page.
#include <gtest/gtest.h>

#include <string>

#include "model/translate_page.h"
#include "settings_window_fixture.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

SettingsWindowState translate_state() {
  SettingsWindowState state(testing::empty_fonts());
  settings_model::PageData data;
  for (int i = 0; i < 30; ++i) data.translate_recents.push_back({"src " + std::to_string(i), "dst"});
  state.page_models = {settings_model::build_translate_page(ui_string_tables(UiLanguage::En), data),
                       testing::plain_page("input", "Input")};
  state.current_page = 0;
  state.client_width = 1000;
  state.client_height = 720;
  relayout(state);
  return state;
}

TEST(TranslateScroll, RelayoutReappliesTheKeptOffsetClamped) {
  SettingsWindowState state = translate_state();
  ASSERT_TRUE(state.layout.inner_scroll.has_value());
  const float range = state.layout.inner_scroll->scroll_range;
  ASSERT_GT(range, 50.0F);
  const auto& entries = state.layout.inner_scroll->rows;
  ASSERT_FALSE(entries.empty());
  const float first_top = state.layout.row_rects[entries.front()].y;

  state.inner_scroll_offset = 50.0F;
  relayout(state);
  EXPECT_FLOAT_EQ(state.layout.inner_scroll->scroll_offset, 50.0F);
  EXPECT_FLOAT_EQ(state.layout.row_rects[entries.front()].y, first_top - 50.0F);

  // Another page has no list; coming back finds it where it was left.
  state.current_page = 1;
  relayout(state);
  EXPECT_FALSE(state.layout.inner_scroll.has_value());
  EXPECT_FLOAT_EQ(state.inner_scroll_offset, 50.0F);
  state.current_page = 0;
  relayout(state);
  EXPECT_FLOAT_EQ(state.layout.inner_scroll->scroll_offset, 50.0F);

  state.inner_scroll_offset = 1e9F;
  relayout(state);
  EXPECT_FLOAT_EQ(state.layout.inner_scroll->scroll_offset, range);
  EXPECT_FLOAT_EQ(state.inner_scroll_offset, range);
}

}  // namespace
}  // namespace tavn::settings_window
