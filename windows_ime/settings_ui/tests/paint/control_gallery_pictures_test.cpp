// SPDX-License-Identifier: Apache-2.0
// Every control on and off, enabled and disabled, with Chinese, Latin, vertical Mongolian and
// Arabic-script labels, left to right and right to left, light and dark, at 96 and 144 DPI, on
// Debian's fonts: written to settings-pages/ in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "layout/dip.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {
namespace {

using namespace testing;
using settings_layout::px;

// Holds pointers to string literals, which live as long as the program. The name is more than a
// tag: the painters compare it with "mn" to make room for vertical text.
struct Labels {
  const char* name;
  const char* button;
  const char* tab;
  const char* value;
  const char* card;
};

constexpr Labels kLabels[] = {
    {"zh", "下载词库", "常规", "全拼", "纸张"},
    {"en", "Download", "General", "Pinyin", "Paper"},
    {"mn", "ᠲᠠᠲᠠᠬᠤ", "ᠶᠡᠷᠦᠩᠬᠡᠢ", "ᠮᠣᠩᠭᠣᠯ", "ᠴᠠᠭᠠᠰᠤ"},
    {"ug", "چۈشۈرۈش", "ئادەتتىكى", "ئۇيغۇرچە", "قەغەز"},
};

// One band of every control for one set of labels, laid out in DIP from (x, y).
void paint_band(Pixmap& p, FontStore& fonts, const Labels& l, float y, bool rtl, float s, const ToolWindowColors& c) {
  // Turns a box in DIP into pixels, so the positions below stay free of the scale; calls that take
  // single coordinates have to apply px themselves.
  const auto R = [&](float x, float top, float w, float h) { return Rect{px(x, s), px(top, s), px(w, s), px(h, s)}; };
  // Goes through std::string because comparing two const char* values would compare addresses, not
  // text.
  const bool mongolian = std::string(l.name) == "mn";
  // Vertical labels run down the control, so the Mongolian band gets controls 90 DIP high instead
  // of 32.
  const float tall = mongolian ? 90 : 32;
  float x = 12;
  for (const bool on : {true, false}) {
    draw_toggle_switch(p, R(x, y + 4, 40, 23), on, rtl, c);
    draw_checkbox(p, R(x + 48, y + 6, 18, 18), on, s, c);
    draw_radio(p, R(x + 74, y + 7, 16, 16), on, s, c);
    x += 100;
  }
  draw_shape(p, R(x, y + 5, 20, 20), secondary_text(c), s);
  draw_chevron(p, px(x + 34, s), px(y + 15, s), false, rtl, secondary_text(c), s);
  draw_chevron(p, px(x + 50, s), px(y + 15, s), true, rtl, secondary_text(c), s);
  draw_check_badge(p, px(x + 84, s), px(y + 24, s), s, accent(c), on_accent(c));
  x += 96;
  draw_button(p, fonts, R(x, y, 96, tall), l.button, true, true, 12, s, c);
  draw_button(p, fonts, R(x + 104, y, 96, tall), l.button, false, true, 12, s, c);
  draw_button(p, fonts, R(x + 208, y, 96, tall), l.button, true, false, 12, s, c);
  x += 316;
  draw_tab_pill(p, fonts, R(x, y, 80, tall), l.tab, true, true, s, c);
  draw_tab_pill(p, fonts, R(x + 84, y, 80, tall), l.tab, false, true, s, c);
  draw_tab_pill(p, fonts, R(x + 168, y, 80, tall), l.tab, false, false, s, c);
  x += 260;
  const Rect select = R(x, y, 170, mongolian ? 80 : 32);
  // The well has to be filled first; filled afterwards it would cover the value and chevrons that
  // draw_select_box puts there.
  fill_rounded_rect(p, select, px(8, s), field(c));
  draw_select_box(p, fonts, select, l.value, true, s, rtl, c);

  // The second line starts 10 DIP below the tallest control of the first, so it moves down with
  // the Mongolian band.
  const float y2 = y + tall + 10;
  x = 12;
  const Rect well = R(x, y2, 200, 32);
  fill_rounded_rect(p, well, px(8, s), field(c));
  draw_value_text(p, fonts, well, l.tab, 13, false, rtl, s, c);
  x += 210;
  draw_segmented_control(p, fonts, {"Ctrl", "Shift", "E"}, R(x, y2, 200, 32), rtl, 1, s, c);
  draw_segmented_control(p, fonts, {"Ctrl", "Space"}, R(x + 210, y2, 150, 32), rtl, 0.45F, s, c);
  x += 370;
  for (std::uint8_t theme = 0; theme < 4; ++theme) {
    draw_app_theme_card(p, fonts, R(x, y2, 96, 100), theme, l.card, theme == 1, s, c);
    x += 104;
  }
  for (std::uint8_t backdrop : {0, 3, 10}) {
    draw_backdrop_card(p, fonts, R(x, y2, 96, 88), backdrop, l.card, backdrop == 3, s, c);
    x += 104;
  }
}

Pixmap gallery(FontStore& fonts, bool dark, bool rtl, float s) {
  const ToolWindowColors c = dark ? dark_palette() : light_palette();
  // Wide enough for the longest line: the last backdrop card ends at 1312 DIP of 1340. At 144 DPI
  // the picture is 2010 by 1500 pixels.
  Pixmap p = filled(static_cast<std::uint32_t>(px(1340, s)), static_cast<std::uint32_t>(px(1000, s)), card(c));
  float y = 12;
  for (const Labels& l : kLabels) {
    paint_band(p, fonts, l, y, rtl, s, c);
    // Must follow the heights in paint_band: the first line, the gap of 10, then cards 100 high
    // with 12 to spare. The bands start at 12, 166, 320 and 532, and what follows starts at 686; a
    // taller control there without a change here would make bands overlap.
    y += (std::string(l.name) == "mn" ? 90 : 32) + 10 + 112;
  }
  settings_layout::TextBlockLayout block;
  block.font_size = px(14, s);
  block.scale = s;
  block.vertical = true;
  const float col = px(26, s);
  // The lines of a vertical block are columns: the second starts one column width, 26 DIP, to the
  // right of the first and at the same top.
  block.lines = {{"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠵᠢᠱᠢᠶ᠎ᠡ", px(12, s), px(12, s), col, px(160, s), false},
                 {"ᠳᠣᠷᠣᠭ᠎ᠠ", px(12, s) + col, px(12, s), col, px(70, s), false}};
  paint_text_block_box(p, fonts, {px(12, s), px(y, s), px(300, s), px(190, s)}, block, "", s, c);
  settings_layout::TextBlockLayout lines;
  lines.font_size = px(14, s);
  lines.scale = s;
  lines.lines = {{"拼音输入 Pinyin input", px(12, s), px(12, s), 0, px(20, s), false},
                 {"ئۇيغۇرچە كىرگۈزۈش", px(120, s), px(32, s), 0, px(20, s), true}};
  paint_text_block_box(p, fonts, {px(330, s), px(y, s), px(300, s), px(84, s)}, lines, "", s, c);
  // The one box with no lines, and the one that is given a text of its own to show.
  paint_text_block_box(p, fonts, {px(330, s), px(y + 100, s), px(300, s), px(84, s)}, {}, "No result yet", s, c);

  // The chrome fills the band above its body from the window's top, so it gets a window of its own.
  Pixmap window = filled(static_cast<std::uint32_t>(px(400, s)), static_cast<std::uint32_t>(px(190, s)), card(c));
  settings_layout::PageLayout chrome;
  chrome.body_rect = {0, px(40, s), px(400, s), px(150, s)};
  chrome.content_height = px(600, s);
  // The first row lies 120 DIP above the body's top, which stands for a page scrolled by that
  // much; with content of 600 DIP in a body of 150 the scroll thumb shows too. The second row is
  // the close button that close_row points to.
  chrome.row_rects = {{0, chrome.body_rect.y - px(120, s), px(300, s), px(40, s)},
                      {px(360, s), px(6, s), px(28, s), px(28, s)}};
  chrome.texts = {{"页面标题 Page title", px(rtl ? 200 : 16, s), px(28, s), px(20, s), 0, 2}};
  chrome.close_row = 1;
  chrome.rtl = rtl;
  fill_rounded_rect(window, chrome.body_rect, 0, window_background(c));
  // The rows start at 20 DIP, above the body's top at 40, so the first one reaches into the band
  // on purpose.
  for (float row = 0; row < 6; ++row) {
    draw_button(window, fonts, {px(20, s), px(20 + row * 30, s), px(200, s), px(24, s)}, "Row under the band", false,
                true, 12, s, c);
  }
  // Comes after the rows, since its band has to cover the part of them that sticks out above the
  // body.
  paint_page_chrome(window, fonts, chrome, s, c);
  draw_pixmap(p, static_cast<int>(px(660, s)), static_cast<int>(px(y, s)), window);
  return p;
}

TEST(ControlGalleryPictures, EveryControlIsWrittenForReview) {
  FontStore& fonts = debian_font_store();
  const std::filesystem::path folder = std::filesystem::path(TAVN_SETTINGS_PAGES_DIR);
  std::filesystem::create_directories(folder);
  std::size_t written = 0;
  for (const bool dark : {false, true}) {
    for (const bool rtl : {false, true}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        // The cast comes before the division: 144 / 96 in integers would be 1, not 1.5.
        const Pixmap picture = gallery(fonts, dark, rtl, static_cast<float>(dpi) / 96);
        const auto png = encode_png(picture);
        ASSERT_TRUE(png);
        // Direction, DPI and theme are all in the name, as in control-gallery_rtl_144_dark.png, so
        // none of the pictures overwrites another.
        const std::string name = std::string("control-gallery_") + (rtl ? "rtl" : "ltr") + "_" + std::to_string(dpi) +
                                 "_" + (dark ? "dark" : "light") + ".png";
        // The temporary stream is closed at the end of this statement, so the size read next is
        // that of the complete file.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        EXPECT_GT(std::filesystem::file_size(folder / name), 10'000U) << name;
        ++written;
      }
    }
  }
  EXPECT_EQ(written, 8U);
}

}  // namespace
}  // namespace tavn::settings_paint
