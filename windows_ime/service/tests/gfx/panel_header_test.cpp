// SPDX-License-Identifier: Apache-2.0
// The panel header: where the title and the buttons land in the picture, on the generated
// fonts, whose glyphs are boxes of known advance and ink.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/text_shaping.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::kBlack;
using testdata::kGreen;
using testdata::kRed;
using testdata::kWhite;

constexpr std::uint8_t kClose = 0;
constexpr std::uint8_t kAdd = 1;
constexpr std::uint8_t kManage = 2;
constexpr std::uint8_t kClear = 3;

bool all_clear(const Pixmap& picture) {
  for (const std::uint32_t word : picture.words()) {
    if (word != 0) return false;
  }
  return true;
}

// Black text, red muted text (the icons of buttons not hovered), a green hover disc.
ToolWindowColors header_colors() {
  ToolWindowColors colors{};
  colors.text = kBlack;
  colors.text_muted = kRed;
  colors.hovered = kGreen;
  colors.surface = kWhite;
  return colors;
}

// Mostly opaque pixels of the black text, not of the red icons.
bool title_ink(Rgba8 p) { return p.a > 127 && p.r == 0 && p.g == 0; }

class PanelHeader : public testdata::GeneratedFontStore {
 protected:
  Pixmap blank(std::uint32_t width, std::uint32_t height) { return *Pixmap::create(width, height); }
};

struct HeaderCase {
  std::string_view name;
  bool cut;  // whether the title has to be cut
  float s;
  PanelRect header;
  std::vector<PanelHit> hits;
};

constexpr std::string_view kShortTitle = "\u4F60\u597D";
// Twenty characters, 280 pixels at s = 1.
constexpr std::string_view kLongTitle =
    "\u4F60\u597D\u4E16\u754C\u4E2D\u56FD\u5B57\u4F60\u597D\u4E16\u754C\u4E2D\u56FD\u5B57\u4F60\u597D\u4E16"
    "\u754C\u4E2D\u56FD";

// The bold Chinese face is 1 em wide with ink from 0.01 em in and 0.76 em high, so a title of it
// inks all of its advance; the "…" ending a cut title inks its advance but for 0.05 em at each end.
float bold_ink_top(float baseline, float size) { return std::floor(baseline - 0.76F * size); }

TEST_F(PanelHeader, LeftToRightTheTitleStartsInsideTheLeftEdgeAndStopsShortOfTheButtons) {
  const HeaderCase cases[] = {
      {"short", false, 1, {0, 0, 300, 40}, {{kClose, {268, 8, 24, 24}}}},
      // The buttons' smallest x bounds the title, whatever their order.
      {"cut before the leftmost button", true, 1, {0, 0, 300, 40},
       {{kClose, {268, 8, 24, 24}}, {kAdd, {204, 8, 24, 24}}, {kManage, {236, 8, 24, 24}}}},
      {"at 1.5", true, 1.5F, {10, 5, 450, 60}, {{kClose, {400, 17, 36, 36}}, {kManage, {356, 17, 36, 36}}}},
      // A footer button is no header button: the title runs to the header's edge.
      {"no header buttons", true, 1, {0, 0, 300, 40}, {{kClear, {20, 400, 24, 24}}}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap picture = blank(480, 80);
    paint_panel_header(picture, store_, c.cut ? kLongTitle : kShortTitle, c.header, c.hits, kNoPanelButton, false,
                       c.s, header_colors());
    const auto ink = ink_bounds(picture, title_ink);
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->left, static_cast<std::uint32_t>(c.header.x + panel_px(16, c.s)));
    float end = c.header.x + c.header.width;
    for (const PanelHit& hit : c.hits) {
      if (hit.kind <= kManage) end = std::min(end, hit.rect.x);
    }
    const float limit = end - panel_px(8, c.s);
    EXPECT_LE(static_cast<float>(ink->right), limit);
    // Cut no shorter than it must be: one more character would have crossed the limit.
    if (c.cut) {
      EXPECT_GT(static_cast<float>(ink->right) + 14.0F * c.s + 1.0F, limit);
    }
    const float size = 14.0F * c.s;
    const float baseline = std::round(c.header.y + c.header.height / 2.0F + 0.38F * size);
    EXPECT_EQ(ink->top, static_cast<std::uint32_t>(bold_ink_top(baseline, size)));
    EXPECT_EQ(ink->bottom, static_cast<std::uint32_t>(baseline));
  }
}

TEST_F(PanelHeader, RightToLeftTheTitleEndsInsideTheRightEdgeClearOfTheButtonsAtTheLeft) {
  const HeaderCase cases[] = {
      {"short", false, 1, {0, 0, 300, 40}, {{kClose, {8, 8, 24, 24}}}},
      {"cut after the close button", true, 1, {0, 0, 300, 40}, {{kClose, {8, 8, 24, 24}}}},
      // The buttons' largest right edge bounds the title; a footer button's does not.
      {"cut after the rightmost button", true, 1, {0, 0, 300, 40},
       {{kClose, {8, 8, 24, 24}}, {kManage, {36, 8, 24, 24}}, {kClear, {280, 400, 24, 24}}}},
      {"short at 1.5", false, 1.5F, {10, 5, 450, 60}, {{kClose, {22, 17, 36, 36}}}},
      {"cut at 1.5", true, 1.5F, {10, 5, 450, 60}, {{kClose, {22, 17, 36, 36}}}},
      // The title's start, 245.5, is rounded to a whole pixel, halves away from zero.
      {"short at 1.25 on a half pixel", false, 1.25F, {0.5F, 0, 300, 40}, {{kClose, {8, 8, 30, 30}}}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap picture = blank(480, 80);
    paint_panel_header(picture, store_, c.cut ? kLongTitle : kShortTitle, c.header, c.hits, kNoPanelButton, true,
                       c.s, header_colors());
    const auto ink = ink_bounds(picture, title_ink);
    ASSERT_TRUE(ink);
    const float end = c.header.x + c.header.width - panel_px(16, c.s);
    if (c.cut) {
      // A cut title's "…" leaves the last 0.05 em of its advance blank.
      EXPECT_EQ(static_cast<float>(ink->right), end - 1.0F);
    } else {
      const float advance = text_advance(store_, kShortTitle, 14.0F * c.s, 2);
      EXPECT_EQ(static_cast<float>(ink->right), std::round(end - advance) + advance);
    }
    float buttons_right = c.header.x;
    for (const PanelHit& hit : c.hits) {
      if (hit.kind <= kManage) buttons_right = std::max(buttons_right, hit.rect.x + hit.rect.width);
    }
    const float start = buttons_right + panel_px(8, c.s);
    EXPECT_GE(static_cast<float>(ink->left), start);
    if (c.cut) {
      EXPECT_LT(static_cast<float>(ink->left), start + 14.0F * c.s);
    }
    const float size = 14.0F * c.s;
    EXPECT_EQ(ink->bottom, static_cast<std::uint32_t>(std::round(c.header.y + c.header.height / 2.0F + 0.38F * size)));
  }
}

TEST_F(PanelHeader, TheHoveredButtonSitsOnADiscOfItsShorterSideCentredOnItsIcon) {
  struct Case {
    std::string_view name;
    PanelRect button;
    float s;
    bool hovered;
  };
  const Case cases[] = {
      {"24 × 24", {100, 8, 24, 24}, 1, true},
      {"wider than high", {100, 8, 32, 24}, 1, true},
      {"at 1.5", {100, 8, 36, 36}, 1.5F, true},
      {"not hovered", {100, 8, 24, 24}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap picture = blank(200, 60);
    const std::vector<PanelHit> hits{{kClose, c.button}};
    paint_panel_header(picture, store_, "", PanelRect{0, 0, 200, 60}, hits, c.hovered ? kClose : kNoPanelButton,
                       false, c.s, header_colors());
    const float cx = c.button.x + c.button.width / 2.0F;
    const float cy = c.button.y + c.button.height / 2.0F;
    const float r = std::min(c.button.width, c.button.height) / 2.0F;
    const Rgba8 disc = c.hovered ? Rgba8{0, 255, 0, 255} : Rgba8{};
    // A pixel whose centre lies 0.75 or more inside the circle is wholly inside it; one as far
    // outside, wholly outside. Within 8 · s of the centre lies the icon.
    int wrong = 0;
    double weight = 0;
    double x = 0;
    double y = 0;
    for (std::uint32_t py = 0; py < picture.height(); ++py) {
      for (std::uint32_t px = 0; px < picture.width(); ++px) {
        const Rgba8 p = picture.pixel(px, py);
        const float d = std::hypot(px + 0.5F - cx, py + 0.5F - cy);
        if ((d >= r + 0.75F && !(p == Rgba8{})) || (d <= r - 0.75F && d > 8.0F * c.s && !(p == disc))) ++wrong;
        // The icon: in the text colour on the disc, muted (red) without it.
        const double w = c.hovered ? (p.a == 255 ? 255 - p.g : 0) : p.r;
        weight += w;
        x += w * (px + 0.5);
        y += w * (py + 0.5);
      }
    }
    EXPECT_EQ(wrong, 0);
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(x / weight, cx, 0.05);
    EXPECT_NEAR(y / weight, cy, 0.05);
  }
}

TEST_F(PanelHeader, EachHeaderButtonShowsItsIconAndFooterButtonsNone) {
  struct Case {
    std::uint8_t kind;
    std::optional<PanelIcon> icon;
  };
  const Case cases[] = {{kClose, PanelIcon::Cross}, {kAdd, PanelIcon::Plus}, {kManage, PanelIcon::Gear},
                        {kClear, std::nullopt}};
  const ToolWindowColors colors = header_colors();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    for (const bool hovered : {false, true}) {
      Pixmap picture = blank(60, 40);
      const std::vector<PanelHit> hits{{c.kind, {20, 8, 24, 24}}};
      paint_panel_header(picture, store_, "", PanelRect{0, 0, 60, 40}, hits, hovered ? c.kind : kNoPanelButton,
                         false, 1.5F, colors);
      Pixmap expected = blank(60, 40);
      if (c.icon) {
        if (hovered) {
          PathBuilder disc;
          add_oval(disc, 20, 8, 24, 24);
          fill_path(expected, *std::move(disc).finish(), Paint{colors.hovered});
        }
        draw_panel_icon(expected, *c.icon, 32, 20, 1.5F, hovered ? colors.text : colors.text_muted, colors.surface);
      }
      EXPECT_TRUE(picture == expected) << "hovered " << hovered;
    }
  }
}

TEST_F(PanelHeader, NoHeaderRectangleDrawsNothing) {
  Pixmap picture = blank(100, 40);
  const std::vector<PanelHit> hits{{kClose, {60, 8, 24, 24}}};
  paint_panel_header(picture, store_, "\u4F60\u597D", std::nullopt, hits, kClose, false, 1, header_colors());
  EXPECT_TRUE(all_clear(picture));
}

}  // namespace
}  // namespace tavn
