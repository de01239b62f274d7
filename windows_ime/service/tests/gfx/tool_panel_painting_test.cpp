// SPDX-License-Identifier: Apache-2.0
// What the tool panel paints, probed in pure colours on the generated fonts: the empty message,
// the selected row's tint, the footer's buttons and the start of each row's text in both
// directions.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/tool_panel.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;

// Black ink of the row text (the surface is white, muted text red).
bool black_ink(Rgba8 p) { return p.a > 127 && p.r < 64 && p.g < 64 && p.b < 64; }
bool red_ink(Rgba8 p) { return p.a > 127 && p.r > 160 && p.g < 96 && p.b < 96; }

class ToolPanelPainting : public testdata::GeneratedFontStore {
 protected:
  ToolPanelView view_of(std::vector<std::string> texts) {
    ToolPanelView view;
    view.title = "T";
    view.colors = testdata::pane_colors();
    view.selected = UINT64_MAX;
    view.empty_text = "empty";
    for (std::string& text : texts) {
      ToolPanelRow row;
      row.text = std::move(text);
      view.rows.push_back(std::move(row));
    }
    return view;
  }
  std::pair<Pixmap, ToolPanelLayout> paint(const ToolPanelView& view) {
    auto painted = paint_tool_panel(view, store_);
    EXPECT_TRUE(painted);
    return std::move(*painted);
  }
};

TEST_F(ToolPanelPainting, NoRowsShowTheEmptyMessageInTheMutedColour) {
  const auto [picture, layout] = paint(view_of({}));
  const auto ink = ink_bounds(picture, red_ink, PixelRegion{0, 45, 390, 365});
  ASSERT_TRUE(ink);
  EXPECT_GE(ink->left, 5U + 16U) << "start-aligned px(16) into the list";
  EXPECT_LT(ink->top, 45U + 6U + 16U);
}

TEST_F(ToolPanelPainting, TheSelectedRowIsTintedWithTheAccent) {
  ToolPanelView view = view_of({"one", "two"});
  view.selected = 1;
  const auto [picture, layout] = paint(view);
  const PanelRect row = layout.item_rects[1];
  const Rgba8 tinted = picture.pixel(static_cast<std::uint32_t>(row.x + 4), static_cast<std::uint32_t>(row.y + 2));
  EXPECT_LT(tinted.r, 240) << "blue at 0.14 over white";
  EXPECT_GT(tinted.b, tinted.r);
  const PanelRect other = layout.item_rects[0];
  const Rgba8 plain = picture.pixel(static_cast<std::uint32_t>(other.x + 4), static_cast<std::uint32_t>(other.y + 2));
  EXPECT_EQ(plain.r, 255);
}

TEST_F(ToolPanelPainting, RowTextStartsAtTheReadingStart) {
  for (const bool rtl : {false, true}) {
    ToolPanelView view = view_of({"abc"});
    view.rtl = rtl;
    const auto [picture, layout] = paint(view);
    const PanelRect row = layout.item_rects[0];
    const auto ink = ink_bounds(picture, black_ink,
                                PixelRegion{0, static_cast<std::uint32_t>(row.y), 390,
                                            static_cast<std::uint32_t>(row.y + row.height)});
    ASSERT_TRUE(ink) << rtl;
    // Latin text starts at its own left edge: 2P into the card, or 2P + T from the card's right.
    const std::uint32_t expected_left = rtl ? 5 + 380 - 16 - 342 : 5 + 16;
    EXPECT_NEAR(static_cast<float>(ink->left), static_cast<float>(expected_left), 2.0F) << rtl;
  }
}

TEST_F(ToolPanelPainting, TheConfirmButtonIsFilledWithTheAccentAndTheOthersOutlined) {
  ToolPanelView view = view_of({});
  view.footer_buttons = {{4, "No"}, {5, "Yes"}};
  const auto [picture, layout] = paint(view);
  const PanelRect confirm = layout.hits[1].rect;
  const PanelRect cancel = layout.hits[2].rect;
  const Rgba8 fill = picture.pixel(static_cast<std::uint32_t>(confirm.x + 3), static_cast<std::uint32_t>(confirm.y + 10));
  EXPECT_EQ(fill.b, 255);
  EXPECT_EQ(fill.r, 0);
  const Rgba8 edge = picture.pixel(static_cast<std::uint32_t>(cancel.x + cancel.width / 2), static_cast<std::uint32_t>(cancel.y));
  EXPECT_GT(edge.g, edge.r) << "the green border";
}

TEST_F(ToolPanelPainting, ADpiNoPictureCanBeMadeForPaintsNothing) {
  ToolPanelView view = view_of({"one", "two"});
  view.dpi = 0xFFFFFFFFU;
  EXPECT_FALSE(paint_tool_panel(view, store_));
  view.dpi = 96 * 1'500'000;  // 570 million pixels wide
  EXPECT_FALSE(paint_tool_panel(view, store_));
}

}  // namespace
}  // namespace tavn
