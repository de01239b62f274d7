// SPDX-License-Identifier: Apache-2.0
// Text panes drawn with a fresh machine's fonts, to be looked at:
// <test output>/tool_windows/text-pane-<dpi>-<light|dark>.png (Chinese and Tibetan lines selected
// and scrolled in a focused pane, a right-to-left Uyghur pane, the placeholder of an empty one) and
// mongolian-pane-<dpi>-<light|dark>.png (traditional Mongolian columns, scrolled sideways, and
// selected).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/paint.h"
#include "gfx/text_pane.h"
#include "picture_file.h"

namespace tavn {
namespace {

// Paints text panes in several scripts at two scales, in light and dark colours, and writes each
// set of panes as one sheet. A pane gets its place and size, then a layout made for that size,
// then a scroll position worked out from that layout; the sheet is painted last. The assertions
// settle only that content overflows where it has to, that the middle of each pane holds something
// other than its surface, and that nothing was logged.
constexpr std::string_view kChineseAndTibetan =
    "\u673A\u5668\u7FFB\u8BD1\u628A\u4E00\u79CD\u8BED\u8A00\u7684\u6587\u5B57\u8F6C\u6362\u6210\u53E6\u4E00\u79CD"
    "\u8BED\u8A00\uFF0C\u8BD1\u6587\u663E\u793A\u5728\u8FD9\u91CC\u3002\n"
    "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42\u0F0B\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F0B\u0F54\u0F0B\u0F61\u0F72\u0F53"
    "\u0F0D\n"
    "\u8F93\u5165\u6CD5\u652F\u6301\u85CF\u6587\u3001\u8499\u53E4\u6587\u548C\u7EF4\u543E\u5C14\u6587\u3002\n"
    "\u0F56\u0F40\u0F66\u0F0B\u0F60\u0F42\u0FB1\u0F74\u0F62\u0F0B\u0F62\u0F7C\u0F42\u0F66\u0F0B\u0F62\u0F58\u0F0D";
constexpr std::string_view kUyghur =
    "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5 \u062A\u06D5\u0631\u062C\u0649\u0645\u06D5 "
    "\u0646\u06D5\u062A\u0649\u062C\u0649\u0633\u0649 \u0628\u06C7 \u064A\u06D5\u0631\u062F\u06D5";
constexpr std::string_view kMongolian =
    "\u182E\u1823\u1829\u182D\u1823\u182F \u182A\u1822\u1834\u1822\u182D \u182E\u1823\u1829\u182D\u1823\u182F "
    "\u182C\u1821\u182F\u1821 \u182A\u1822\u1834\u1822\u182D \u182E\u1823\u1829\u182D\u1823\u182F "
    "\u182A\u1822\u1834\u1822\u182D \u182C\u1821\u182F\u1821 \u182E\u1823\u1829\u182D\u1823\u182F "
    "\u182A\u1822\u1834\u1822\u182D";

// A pane's state with its place on the sheet, in pixels that already include the scale. The state
// comes first so that the test can write {{}, x, y, width, height} and fill it in afterwards.
struct PlacedPane {
  TextPaneState state;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The pane's content scrolled by `fraction` of what it can scroll along each axis.
void scroll_through(PlacedPane& pane, float fraction) {
  const TextBlockLayout& layout = *pane.state.layout;
  // Content smaller than the pane gives a range of 0, not a negative one. Content 150 high in a
  // pane of 110 gives 40, and a fraction of 0.5 then scrolls by 20.
  pane.state.max_scroll_x = std::max(layout.width - static_cast<float>(pane.width), 0.0F);
  pane.state.max_scroll_y = std::max(layout.height - static_cast<float>(pane.height), 0.0F);
  pane.state.scroll_x = std::round(pane.state.max_scroll_x * fraction);
  pane.state.scroll_y = std::round(pane.state.max_scroll_y * fraction);
}

// Looks at the middle half of the pane along each axis, so that the border, the rounded corners
// and the scroll thumbs at the edges cannot pass for content. A pane of 340 × 110 at 16, 16 is
// searched from x 101 to 270 and from y 43 to 97.
bool differs_from_surface(const Pixmap& sheet, const PlacedPane& pane, Rgba8 surface) {
  for (std::uint32_t y = pane.y + pane.height / 4; y < pane.y + pane.height * 3 / 4; ++y) {
    for (std::uint32_t x = pane.x + pane.width / 4; x < pane.x + pane.width * 3 / 4; ++x) {
      if (sheet.pixel(x, y) != surface) return true;
    }
  }
  return false;
}

// The panes on a sheet of the window background, each painted into its own picture first.
Pixmap sheet_of(std::vector<PlacedPane>& panes, float s, const ToolWindowColors& colors, FontStore& store) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  for (const PlacedPane& pane : panes) {
    width = std::max(width, pane.x + pane.width);
    height = std::max(height, pane.y + pane.height);
  }
  // The same 16 scaled pixels that the panes keep from the left and top. At scale 1 the three
  // horizontal panes end at 356 and 326, which makes a sheet of 372 × 342.
  const auto margin = static_cast<std::uint32_t>(std::round(16.0F * s));
  Pixmap sheet = *Pixmap::create(width + margin, height + margin);
  fill_rect(sheet, Rect{0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())},
            Paint{colors.background, BlendMode::Source, true});
  for (const PlacedPane& pane : panes) {
    // The painter takes no position and clears the whole target it is given, so a pane painted
    // straight onto the sheet would wipe out its neighbours.
    Pixmap picture = *Pixmap::create(pane.width, pane.height);
    // Clearing to the sheet's own background lets the rounded corners blend in once the picture is
    // placed.
    paint_text_pane(picture, pane.state, s, colors.background, colors, store);
    draw_pixmap(sheet, static_cast<int>(pane.x), static_cast<int>(pane.y), picture);
  }
  return sheet;
}

TEST(TextPanePictures, PanesOfEveryScriptFromAFreshMachinesFonts) {
  testdata::CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "tool_windows";
  std::filesystem::create_directories(folder);
  for (const int dpi : {96, 144}) {
    for (const bool dark : {false, true}) {
      const std::string name = std::to_string(dpi) + (dark ? "-dark" : "-light");
      SCOPED_TRACE(name);
      const float s = static_cast<float>(dpi) / 96.0F;
      const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
      // Places and sizes are rounded to whole pixels after scaling: 110 becomes 165 at 144 dpi.
      const auto px = [s](float v) { return static_cast<std::uint32_t>(std::round(v * s)); };
      const Color& c = colors.surface;
      const Rgba8 surface{color_byte(c.r), color_byte(c.g), color_byte(c.b), 255};

      // Horizontal text: selected, scrolled and focused; right to left; empty.
      std::vector<PlacedPane> panes(3);
      panes[0] = {{}, px(16), px(16), px(340), px(110)};
      panes[0].state.layout = layout_text_block(kChineseAndTibetan, false, static_cast<float>(panes[0].width),
                                                static_cast<float>(panes[0].height), s, store);
      scroll_through(panes[0], 0.5F);
      panes[0].state.select_all = true;
      panes[0].state.focused = true;
      panes[0].state.dragging_thumb = kDraggingVerticalThumb;
      panes[1] = {{}, px(16), px(142), px(340), px(84)};
      panes[1].state.layout = layout_text_block(kUyghur, false, static_cast<float>(panes[1].width),
                                                static_cast<float>(panes[1].height), s, store);
      // This pane keeps no layout, and without one the painter shows the placeholder.
      panes[2] = {{}, px(16), px(242), px(340), px(84)};
      panes[2].state.placeholder = "\u8BD1\u6587\u5C06\u663E\u793A\u5728\u8FD9\u91CC";
      const Pixmap horizontal = sheet_of(panes, s, colors, store);
      // A range of half a pixel or less gets no scroll thumb, so the content has to exceed that
      // for the thumb to be in the picture.
      EXPECT_GT(panes[0].state.max_scroll_y, 0.5F) << "the first pane scrolls";
      for (const PlacedPane& pane : panes) EXPECT_TRUE(differs_from_surface(horizontal, pane, surface));
      testdata::write_png(horizontal, folder / ("text-pane-" + name + ".png"));

      // Traditional Mongolian columns: scrolled sideways and focused; the same selected.
      std::string mongolian(kMongolian);
      // Three copies, thirty words in all, so that the columns need more than the pane's width.
      for (int i = 0; i < 2; ++i) mongolian += " " + std::string(kMongolian);
      std::vector<PlacedPane> columns(2);
      columns[0] = {{}, px(16), px(16), px(200), px(190)};
      columns[0].state.layout = layout_text_block(mongolian, true, static_cast<float>(columns[0].width),
                                                  static_cast<float>(columns[0].height), s, store);
      scroll_through(columns[0], 0.4F);
      columns[0].state.focused = true;
      columns[1] = {{}, px(232), px(16), px(200), px(190)};
      // Only the layout is taken over, not the scroll position or range, so this pane shows the
      // columns from their start and without thumbs.
      columns[1].state.layout = columns[0].state.layout;
      columns[1].state.select_all = true;
      const Pixmap vertical = sheet_of(columns, s, colors, store);
      EXPECT_GT(columns[0].state.max_scroll_x, 0.5F) << "the columns scroll sideways";
      for (const PlacedPane& pane : columns) EXPECT_TRUE(differs_from_surface(vertical, pane, surface));
      testdata::write_png(vertical, folder / ("mongolian-pane-" + name + ".png"));
    }
  }
  EXPECT_EQ(log.size(), 0U);
}

}  // namespace
}  // namespace tavn
