// The tooltip of the hovered row: only for a row wholly in view, never over a dialog, at the
// window's DPI.
#include "window/row_tooltip.h"

#include <gtest/gtest.h>

#include "settings_window_fixture.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

SettingsWindowState hovered_state() {
  SettingsWindowState state(testing::empty_fonts());
  settings_model::SettingsPage page = testing::plain_page("input", "Input", 0);
  for (int i = 0; i < 30; ++i) {
    settings_model::PageRow row = testing::plain_row("row." + std::to_string(i), "Row");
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
  SettingsWindowState state = hovered_state();
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.hovered_row = 0;
  const auto tip = row_tooltip(state);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->text, "tip 0");
  EXPECT_EQ(tip->rect, state.layout.row_rects[0]);
  EXPECT_EQ(tip->dpi, 96U);

  // The first row that reaches past the viewport's foot has none; the one before it has one.
  const settings_layout::Rect& view = state.layout.body_rect;
  std::uint64_t cut = 0;
  while (cut < state.layout.row_rects.size() && state.layout.row_rects[cut].bottom() <= view.bottom()) ++cut;
  ASSERT_LT(cut, state.layout.row_rects.size());
  ASSERT_LT(state.layout.row_rects[cut].y, view.bottom());
  state.hovered_row = cut;
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.hovered_row = cut - 1;
  EXPECT_TRUE(row_tooltip(state).has_value());
  // A row past the page's rows, and a row without a tip.
  state.hovered_row = 999;
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.hovered_row = 0;
  state.page_models[0].rows[0].tip.clear();
  EXPECT_EQ(row_tooltip(state), std::nullopt);
  state.page_models[0].rows[0].tip = "tip 0";

  state.confirm_dialog = ConfirmDialog{};
  EXPECT_EQ(row_tooltip(state), std::nullopt);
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
