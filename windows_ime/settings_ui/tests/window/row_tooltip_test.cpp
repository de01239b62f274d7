// SPDX-License-Identifier: Apache-2.0
// The popup of the row tip shown: only for a row wholly in view, never over a dialog, beside the
// row's tip icon, at the window's DPI.
#include "window/row_tooltip.h"

#include <gtest/gtest.h>

#include "settings_window_fixture.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

SettingsWindowState tipped_state() {
  SettingsWindowState state(testing::empty_fonts());
  settings_model::SettingsPage page = testing::plain_page("input", "Input", 0);
  for (int i = 0; i < 30; ++i) {
    settings_model::PageRow row = testing::plain_row(testing::numbered_row_id(static_cast<std::size_t>(i)), "Row");
    row.tip = "tip " + std::to_string(i);
    page.rows.push_back(std::move(row));
  }
  state.page_models = {std::move(page)};
  state.client_width = 1000;
  state.client_height = 500;
  relayout(state);
  return state;
}

TEST(RowTooltip, OnlyForARowWhollyInViewAndNeverOverADialog) {
  SettingsWindowState state = tipped_state();
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  ASSERT_TRUE(state.layout.tip_icons[0].has_value());
  state.shown_tip = ShownTip{0, TipMode::pointer};
  const auto tip = row_tooltip(state);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->text, "tip 0");
  EXPECT_EQ(tip->rect, *state.layout.tip_icons[0]) << "beside the icon";
  EXPECT_EQ(tip->dpi, 96U);
  state.shown_tip = ShownTip{0, TipMode::keyboard};
  EXPECT_EQ(row_tooltip(state), tip) << "the keyboard focus shows the same tip";
  state.shown_tip = ShownTip{0, TipMode::none};
  EXPECT_EQ(row_tooltip(state), std::nullopt);

  // The first row that reaches past the viewport's foot has none; the one before it has one.
  const settings_layout::Rect& view = state.layout.body_rect;
  std::uint64_t cut = 0;
  while (cut < state.layout.row_rects.size() && state.layout.row_rects[cut].bottom() <= view.bottom()) ++cut;
  ASSERT_LT(cut, state.layout.row_rects.size());
  ASSERT_LT(state.layout.row_rects[cut].y, view.bottom());
  state.shown_tip = ShownTip{cut, TipMode::pointer};
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.shown_tip = ShownTip{cut - 1, TipMode::pointer};
  EXPECT_TRUE(row_tooltip(state).has_value());
  // A row past the page's rows, and a row without a tip.
  state.shown_tip = ShownTip{999, TipMode::pointer};
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.shown_tip = ShownTip{0, TipMode::pointer};
  state.page_models[0].rows[0].tip.clear();
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.page_models[0].rows[0].tip = "tip 0";

  state.confirm_dialog = ConfirmDialog{};
  EXPECT_EQ(row_tooltip(state), std::nullopt);
}

TEST(RowTooltip, ARowLaidOutWithoutAnIconTakesItsOwnRectangle) {
  SettingsWindowState state = tipped_state();
  state.layout.tip_icons[2].reset();
  state.shown_tip = ShownTip{2, TipMode::keyboard};
  const auto tip = row_tooltip(state);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->rect, state.layout.row_rects[2]);
}

TEST(RowTooltip, TheDpiIsTheScaleTimesNinetySixSaturated) {
  EXPECT_EQ(tooltip_dpi(1.0F), 96U);
  EXPECT_EQ(tooltip_dpi(1.5F), 144U);
  EXPECT_EQ(tooltip_dpi(1.25F), 120U);
  EXPECT_EQ(tooltip_dpi(1e12F), 4294967295U);
  EXPECT_EQ(tooltip_dpi(-1.0F), 0U);
}

}  // namespace
}  // namespace tavn::settings_window
