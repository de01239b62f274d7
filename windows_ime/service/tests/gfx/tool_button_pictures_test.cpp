// SPDX-License-Identifier: Apache-2.0
// Every tool-window button style in every state on one sheet, drawn with a fresh machine's fonts,
// to be looked at: <test output>/tool-buttons.png (light, 96 DPI), tool-buttons-dark.png,
// tool-buttons-144.png and tool-buttons-dark-144.png. Rows are the styles (the dropdown again
// right to left, and a caption too long for its button); columns the states, first unset, then
// with the value set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "emoji_panel_fixture.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_button.h"

namespace tavn {
namespace {

using Style = ToolButtonStyle;

// One line of the sheet. The sizes are in DIP and are scaled only when the button is drawn, so one
// table serves both resolutions.
struct Row {
  std::string_view name;
  Style style;
  float width;  // DIP
  float height;
  std::string_view caption;
  bool right_to_left = false;
};

const Row kRows[] = {
    {"0 primary", Style::Primary, 104, 32, "Recognise"},
    {"1 standard", Style::Standard, 104, 32, "Open file"},
    {"2 small", Style::SmallStandard, 88, 26, "Copy all"},
    {"3 chip", Style::Chip, 88, 28, "\u4E2D\u6587"},
    {"4 tab", Style::Tab, 88, 28, "Pages"},
    {"5 mode tab", Style::ModeTab, 96, 34, "Text"},
    {"6 dropdown", Style::Dropdown, 120, 30, "English"},
    {"6 rtl", Style::Dropdown, 120, 30, "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5", true},
    {"7 close", Style::Close, 32, 32, ""},
    {"8 swap", Style::Swap, 32, 32, ""},
    {"9 info", Style::Info, 22, 22, ""},
    {"10 mic", Style::Microphone, 96, 80, "Speak"},
    {"long", Style::Standard, 104, 32, "Recognise every page of the document"},
};

// What changes along a row: the state bits, combined with |, and whether the button's value is
// set, which is kept apart from them.
struct Column {
  std::uint32_t state;
  bool value;
};

// The sixth column sets hot and focus on a disabled button, to show to the eye that disabling wins
// over both.
const Column kColumns[] = {
    {0, false},
    {kToolButtonHot, false},
    {kToolButtonPressed | kToolButtonHot, false},
    {kToolButtonFocusCue, false},
    {kToolButtonDisabled, false},
    {kToolButtonDisabled | kToolButtonHot | kToolButtonFocusCue, false},
    {0, true},
    {kToolButtonHot, true},
    {kToolButtonPressed, true},
    {kToolButtonFocusCue, true},
    {kToolButtonDisabled, true},
};

constexpr float kLabelWidth = 84.0F;
// All three measures are in DIP. The widest button is 120, which leaves 12 between neighbours in a
// cell of 132, so a wider row needs a wider cell or the buttons overlap. The row's name starts at
// 8 and is 72 wide, ending 4 before the first button.
constexpr float kCellWidth = 132.0F;
constexpr float kGap = 10.0F;

TEST(ToolButtonPictures, EveryStyleAndStateOnOneSheet) {
  FontStore& store = testdata::debian_store();
  for (const int dpi : {96, 144}) {
    for (const bool dark : {false, true}) {
      const std::string name =
          std::string("tool-buttons") + (dark ? "-dark" : "") + (dpi == 144 ? "-144" : "") + ".png";
      SCOPED_TRACE(name);
      const float s = static_cast<float>(dpi) / 96.0F;
      const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
      // Sizes and positions are rounded to whole pixels separately: at 144 DPI the factor is 1.5,
      // and a small button of 88 by 26 becomes 132 by 39.
      const auto px = [s](float v) { return static_cast<std::uint32_t>(std::round(v * s)); };

      // One gap above the first row and one below each. The thirteen rows add up to 438 and the
      // fourteen gaps to 140, so the sheet is 578 DIP high, or 867 pixels at 144 DPI.
      float height = kGap;
      for (const Row& row : kRows) height += row.height + kGap;
      Pixmap sheet = *Pixmap::create(px(kLabelWidth + kCellWidth * std::size(kColumns)), px(height));
      fill_rect(sheet, Rect{0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())},
                Paint{colors.surface, BlendMode::Source, true});
      const Rgba8 surface = testdata::opaque(colors.surface);

      float y = kGap;
      for (const Row& row : kRows) {
        paint_label_box(sheet, store, row.name, PixelBox{8.0F * s, y * s, (kLabelWidth - 12.0F) * s, row.height * s},
                        11.0F * s, colors.text_muted, 0.0F, false);
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
          // Every button gets a picture of its own, as draw_tool_icon paints the whole picture it
          // is given. Its surface colour is the sheet's, so no seam shows once it is copied over.
          Pixmap button = *Pixmap::create(px(row.width), px(row.height));
          draw_tool_icon(button, row.style, kColumns[c].value, row.caption, kColumns[c].state, s, colors.surface,
                         colors, store, row.right_to_left);
          bool drawn = false;
          // The appearance is left to the eye; the only automatic demand is that at least one
          // pixel differs from the surface, which catches a button that drew nothing. The check
          // does not stop the test, so the sheet is still written and can be looked at.
          for (const std::uint32_t word : button.words()) drawn = drawn || unpack_pixel(word) != surface;
          EXPECT_TRUE(drawn) << row.name << " column " << c;
          draw_pixmap(sheet, static_cast<int>(px(kLabelWidth + kCellWidth * static_cast<float>(c))),
                      static_cast<int>(px(y)), button);
        }
        y += row.height + kGap;
      }

      const auto png = encode_png(sheet);
      // This stops the test when encoding fails, since the bytes are reached through the result
      // just below.
      ASSERT_TRUE(png);
      const std::filesystem::path folder(TAVN_TEST_OUTPUT_DIR);
      std::filesystem::create_directories(folder);
      std::ofstream out(folder / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      EXPECT_TRUE(out.good());
    }
  }
}

}  // namespace
}  // namespace tavn
