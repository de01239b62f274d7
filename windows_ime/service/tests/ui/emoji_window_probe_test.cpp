// SPDX-License-Identifier: Apache-2.0
// What the emoji window shows, read back from its pictures: the selection's fill where its hit
// rectangle says, colours as painted, and corners cut to the rounded region.
#include <gtest/gtest.h>

#include "emoji_window_fixture.h"
#include "platform/window_system/text_drawing.h"

namespace tavn {
namespace {

using testdata::EmojiWindowTest;

constexpr const char* kRedHeart = "\u2764\uFE0F";

struct Channels {
  std::uint32_t a, r, g, b;
};
Channels channels(std::uint32_t word) { return {word >> 24, (word >> 16) & 0xFFU, (word >> 8) & 0xFFU, word & 0xFFU}; }

class EmojiWindowProbe : public EmojiWindowTest {
 protected:
  // The window's client picture as its WM_PAINT left it.
  WindowImage painted() {
    EXPECT_TRUE(redraw_window(window().window));
    return window_frame(window().window).value_or(WindowFrame{}).image;
  }
  static std::uint32_t at(const WindowImage& image, float x, float y) {
    return image.words[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
  }
};

TEST_F(EmojiWindowProbe, TheSelectedCellsFillCoversItsHitRectangle) {
  open();
  ASSERT_EQ(view().selected, 0U);
  ASSERT_GT(window().item_rects.size(), 1U);
  const WindowImage image = painted();
  ASSERT_EQ(image.width, window().pixmap_width);
  const PanelRect cell = window().item_rects[0];
  const PanelRect other = window().item_rects[1];
  const float mid_y = cell.y + cell.height / 2.0F;
  const std::uint32_t fill = at(image, cell.x + 1.0F, mid_y);
  // The same spot of an unselected cell shows the background.
  const std::uint32_t background = at(image, other.x + 1.0F, other.y + other.height / 2.0F);
  EXPECT_NE(fill, background);
  const float mid_x = cell.x + cell.width / 2.0F;
  EXPECT_EQ(at(image, cell.x + cell.width - 2.0F, mid_y), fill);  // right edge
  EXPECT_EQ(at(image, mid_x, cell.y + 1.0F), fill);                // top edge
  EXPECT_EQ(at(image, mid_x, cell.y + cell.height - 2.0F), fill);  // bottom edge
  // Just outside, the fill has ended.
  EXPECT_NE(at(image, cell.x + cell.width + 1.0F, mid_y), fill);
  EXPECT_NE(at(image, mid_x, cell.y + cell.height + 1.0F), fill);
}

TEST_F(EmojiWindowProbe, ARedEmojiIsRedOnTheWindow) {
  open();  // the smileys, where the red heart is
  const std::optional<std::uint64_t> heart = cell_of(kRedHeart);
  ASSERT_TRUE(heart);
  // Scrolled into view as the keys would.
  window().panel.emoji->selected = *heart;
  window().reveal_selected = true;
  render_emoji_window(window());
  ASSERT_GT(window().item_rects[*heart].width, 0.0F);
  const WindowImage image = painted();
  const PanelRect cell = window().item_rects[*heart];
  std::size_t red = 0;
  std::size_t blue = 0;
  for (float y = cell.y; y < cell.y + cell.height; y += 1.0F) {
    for (float x = cell.x; x < cell.x + cell.width; x += 1.0F) {
      const Channels c = channels(at(image, x, y));
      if (c.r > 180 && c.g < 90 && c.b < 90) ++red;
      if (c.b > 180 && c.g < 90 && c.r < 90) ++blue;
    }
  }
  EXPECT_GT(red, 40U);
  EXPECT_EQ(blue, 0U);
}

TEST_F(EmojiWindowProbe, TheCornersOutsideTheRoundedRegionAreTransparent) {
  open();
  const std::optional<WindowRegion> region = window_region(window().window);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->rect, (WindowRect{1, 1, static_cast<std::int32_t>(window().pixmap_width),
                                      static_cast<std::int32_t>(window().pixmap_height)}));
  EXPECT_EQ(region->ellipse_width, 22);
  (void)painted();
  const std::optional<WindowImage> whole = compose_window_image(window().window);
  ASSERT_TRUE(whole);
  const auto word = [&](std::uint32_t x, std::uint32_t y) { return whole->words[std::size_t{y} * whole->width + x]; };
  const std::uint32_t w = whole->width;
  const std::uint32_t h = whole->height;
  for (const auto& [x, y] : {std::pair{0U, 0U}, {2U, 2U}, {w - 1, 0U}, {w - 3, 2U}, {0U, h - 1}, {w - 2, h - 2}, {0U, h / 2}}) {
    EXPECT_EQ(word(x, y) >> 24, 0U) << x << "," << y;
  }
  EXPECT_EQ(word(w / 2, h / 2) >> 24, 0xFFU);
  EXPECT_EQ(word(12, h / 2) >> 24, 0xFFU);
}

}  // namespace
}  // namespace tavn
