// SPDX-License-Identifier: Apache-2.0
// Every script the system writes, drawn with a fresh machine's fonts into pictures to look at:
// build/pictures/scripts-<dpi>-<light|dark>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Draws six rows of script samples and one turned Mongolian column into a picture, at 96 and 144
// dpi and on a light and a dark background, then writes the picture as a PNG. A row is measured,
// drawn, and remembered as a box as wide as its advance, so the later checks look where the text
// should have landed. Those checks run on the finished picture before it is encoded. One font
// store and one captured log serve the four passes, and a single log entry fails the test.
struct ScriptLine {
  std::string_view name;
  std::string_view text;
  BaseDirection direction;
};

// The emoji row has to stay last, because the colour check takes the last box. It holds a single
// emoji, three joined by zero-width joiners and a pair of regional indicators.
constexpr ScriptLine kLines[] = {
    {"Chinese", "\u4F60\u597D\uFF0C\u4E16\u754C\u3002\u8F93\u5165\u6CD5", BaseDirection::Automatic},
    {"Tibetan", "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42\u0F0B\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F0D", BaseDirection::Automatic},
    {"Uyghur", "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5 \u0643\u0648\u0645\u067E\u064A\u06C7\u062A\u06D0\u0631", BaseDirection::RightToLeft},
    {"Kazakh", "\u0642\u0627\u0632\u0627\u0642 \u062A\u0649\u0644\u0649", BaseDirection::RightToLeft},
    {"Cyrillic", "\u041C\u043E\u043D\u0433\u043E\u043B \u0445\u044D\u043B", BaseDirection::Automatic},
    {"emoji", "\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E8\U0001F1F3", BaseDirection::Automatic},
};
constexpr std::string_view kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F \u182A\u1822\u1834\u1822\u182D";

// Right and bottom are exclusive, so a box whose sides meet holds no pixel and both scans return
// false for it.
struct Box {
  std::uint32_t left, top, right, bottom;
};

// The comparison is exact, which works because the picture is first filled with this same
// background.
bool has_ink(const Pixmap& picture, const Box& box, Rgba8 background) {
  for (std::uint32_t y = box.top; y < box.bottom; ++y) {
    for (std::uint32_t x = box.left; x < box.right; ++x) {
      if (picture.pixel(x, y) != background) return true;
    }
  }
  return false;
}

// A pixel counts when its three channels all differ. The text and background colours below have
// equal red and green, so plain text cannot pass; pure yellow would not count either.
bool has_colour(const Pixmap& picture, const Box& box) {
  for (std::uint32_t y = box.top; y < box.bottom; ++y) {
    for (std::uint32_t x = box.left; x < box.right; ++x) {
      const Rgba8 p = picture.pixel(x, y);
      if (p.r != p.g && p.g != p.b && p.r != p.b) return true;
    }
  }
  return false;
}

TEST(ScriptsPicture, EveryScriptDrawsFromAFreshMachinesFonts) {
  testdata::CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_PICTURES_DIR);
  std::filesystem::create_directories(folder);
  for (const int dpi : {96, 144}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (dark ? " dark" : " light"));
      const float s = static_cast<float>(dpi) / 96.0F;
      // At 96 dpi this gives text of 20, lines of 36 and a margin of 12; at 144 dpi 30, 54 and 18.
      const float size = std::round(20.0F * s);
      const float line = std::round(size * 1.8F);
      const float margin = std::round(12.0F * s);
      const Color text = dark ? Color{0.92F, 0.92F, 0.94F, 1.0F} : Color{0.1F, 0.1F, 0.12F, 1.0F};
      const Rgba8 background = dark ? Rgba8{30, 30, 34, 255} : Rgba8{255, 255, 255, 255};

      // Traditional Mongolian is drawn as a line and stood up, a column at the right.
      const float mongolian_length = text_advance(store, kMongolian, size, 0);
      // The strip is one line high and as long as the text with a margin at both ends; turning it
      // makes the length the column's height.
      auto column = Pixmap::create(static_cast<std::uint32_t>(std::ceil(mongolian_length + 2 * margin)),
                                   static_cast<std::uint32_t>(line));
      ASSERT_TRUE(column);
      draw_text_line(*column, store, kMongolian, margin, std::round(line * 0.7F), size, text, BaseDirection::Automatic, 0);
      const Pixmap standing = turned_clockwise(*column);

      const auto width = static_cast<std::uint32_t>(std::round(420.0F * s)) + standing.width();
      // Six rows and two margins need 24 + 216 = 240 pixels at 96 dpi; a longer Mongolian column
      // raises the height instead of being cut off.
      const auto height = std::max(static_cast<std::uint32_t>(2 * margin + line * std::size(kLines)), standing.height());
      auto picture = Pixmap::create(width, height);
      ASSERT_TRUE(picture);
      for (std::uint32_t& word : picture->words()) word = pack_pixel(background);
      std::vector<Box> boxes;
      for (std::size_t i = 0; i < std::size(kLines); ++i) {
        const float top = margin + line * static_cast<float>(i);
        const float advance = text_advance(store, kLines[i].text, size, 0);
        EXPECT_GT(advance, 0.0F) << kLines[i].name;
        draw_text_line(*picture, store, kLines[i].text, margin, top + std::round(line * 0.7F), size, text,
                       kLines[i].direction, 0);
        boxes.push_back({static_cast<std::uint32_t>(margin), static_cast<std::uint32_t>(top),
                         static_cast<std::uint32_t>(margin + std::ceil(advance)),
                         static_cast<std::uint32_t>(top + line)});
      }
      const std::uint32_t column_left = width - standing.width();
      draw_pixmap(*picture, static_cast<int>(column_left), 0, standing);

      for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(has_ink(*picture, boxes[i], background)) << kLines[i].name;
      EXPECT_TRUE(has_ink(*picture, {column_left, 0, width, standing.height()}, background)) << "Mongolian";
      EXPECT_TRUE(has_colour(*picture, boxes.back())) << "the emoji are in colour";
      EXPECT_EQ(log.size(), 0U);

      const auto png = encode_png(*picture);
      ASSERT_TRUE(png);
      std::ofstream file(folder / ("scripts-" + std::to_string(dpi) + (dark ? "-dark" : "-light") + ".png"), std::ios::binary);
      file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  }
}

}  // namespace
}  // namespace tavn
