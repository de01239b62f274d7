// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gfx/hud_layout.h"
#include "gfx/text_shaping.h"
#include "pixel_near.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;

// The generated fonts at 14 px: Latin letters 7 px wide with ink 0.7 px in from each side and
// 9.8 px above the baseline, Chinese characters 14 px, Mongolian letters 8.4 px, Uyghur letters 7 px.
constexpr std::string_view kUyghur = "\u0626\u06C7\u064A";                                // ئۇي
constexpr std::string_view kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F";          // ᠮᠣᠩᠭᠣᠯ
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

constexpr Color kAccent = testdata::kBlue;
constexpr Color kOnAccent = testdata::kGreen;
constexpr Color kText = testdata::kBlack;

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

HudView view_of(HudMode mode, std::uint32_t dpi = 96, std::string text = {}) {
  HudView view;
  view.mode = mode;
  view.dpi = dpi;
  view.text = std::move(text);
  view.surface = testdata::kWhite;
  view.text_colour = kText;
  view.accent = kAccent;
  view.on_accent = kOnAccent;
  return view;
}

HudParameters the_tokens() {
  HudParameters params;
  params.version = 1;
  params.color_source = "appTheme";
  params.recording = {48.0F, 20.0F, 14.0F, 32.0F, 20.0F, 32.0F};
  params.language = {34.0F, 17.0F, 14.0F};
  params.typography = {14.0F, 600};
  params.material = {0.96F, 0.12F, 0.12F, 0.28F};
  return params;
}

// Text ink on the white pill: black text darkens every channel, which the blue accent, the green
// on-accent colour and the faint border do not do together.
bool text_ink(Rgba8 p) { return p.a > 200 && p.r < 128 && p.g < 128 && p.b < 128; }
bool accent_ink(Rgba8 p) { return p.a > 200 && p.b > 200 && p.r < 60 && p.g < 60; }

class HudPainter : public testdata::GeneratedFontStore {
 protected:
  HudLayout layout(const HudView& view) { return hud_layout(view, params_, texts_, store_); }
  HudFrame paint(const HudView& view) { return paint_hud(view, store_, params_, texts_); }
  float advance(std::string_view text, float size = 14.0F) { return text_advance(store_, text, size, 0); }

  HudParameters params_ = the_tokens();
  UiTables texts_ = ui_string_tables(UiLanguage::En);
};

TEST_F(HudPainter, RecordingAtNinetySixDpiIsAFortyEightPixelPillWithSixPixelsOfShadowRound) {
  const HudLayout l = layout(view_of(HudMode::Recording));
  EXPECT_EQ(l.label, "Listening…");
  EXPECT_FLOAT_EQ(l.scale, 1.0F);
  EXPECT_FLOAT_EQ(l.margin, 6.0F);
  EXPECT_FLOAT_EQ(l.height, 48.0F);
  EXPECT_GE(l.width, 220.0F);
  EXPECT_FLOAT_EQ(l.width, std::max(advance(l.label) + 152.0F, 220.0F));
  const HudFrame frame = paint(view_of(HudMode::Recording));
  ASSERT_TRUE(frame.pixmap);
  EXPECT_EQ(frame.pixmap->width(), static_cast<std::uint32_t>(std::ceil(l.width)) + 12U);
  EXPECT_EQ(frame.pixmap->height(), 60U);
  // Inside the pill the surface shows at the material's opacity; the corners outside stay clear.
  EXPECT_TRUE(testdata::near(frame.pixmap->pixel(140, 30), Rgba8{245, 245, 245, 245}, 2));
  EXPECT_EQ(frame.pixmap->pixel(0, 0).a, 0);
}

TEST_F(HudPainter, ScaleAndShadowMarginFollowTheDpiWithFortyEightBelowFortyNine) {
  struct Case {
    std::uint32_t dpi;
    float scale;
    float margin;
  };
  for (const Case c : {Case{0, 0.5F, 3.0F}, Case{48, 0.5F, 3.0F}, Case{49, 49.0F / 96.0F, 4.0F},
                       Case{96, 1.0F, 6.0F}, Case{120, 1.25F, 8.0F}, Case{144, 1.5F, 9.0F}}) {
    const HudLayout l = layout(view_of(HudMode::Recording, c.dpi));
    EXPECT_FLOAT_EQ(l.scale, c.scale) << c.dpi;
    EXPECT_FLOAT_EQ(l.margin, c.margin) << c.dpi;
    EXPECT_FLOAT_EQ(l.font_size, 14.0F * c.scale) << c.dpi;
    EXPECT_FLOAT_EQ(l.height, 48.0F * c.scale) << c.dpi;
    EXPECT_EQ(l.picture_height, static_cast<std::uint32_t>(std::ceil(2.0F * c.margin + 48.0F * c.scale))) << c.dpi;
  }
}

TEST_F(HudPainter, VoicePillWidthIsTheLabelPlusItsPartsBetweenItsLeastAndThreeHundredTwenty) {
  UiStringTable table;
  const UiTables own{&table, nullptr};
  struct Case {
    HudMode mode;
    int letters;
    float least;
    float extra;
  };
  for (const Case c : {Case{HudMode::Recording, 2, 220.0F, 152.0F}, Case{HudMode::Recording, 15, 220.0F, 152.0F},
                       Case{HudMode::Recording, 300, 220.0F, 152.0F}, Case{HudMode::Finishing, 2, 170.0F, 108.0F},
                       Case{HudMode::Finishing, 15, 170.0F, 108.0F}, Case{HudMode::Finishing, 300, 170.0F, 108.0F}}) {
    const std::string label = repeated("a", c.letters);
    table.entries = {{"hud.recording", label}, {"hud.finishing", label}};
    for (const std::uint32_t dpi : {96U, 144U}) {
      const float s = static_cast<float>(dpi) / 96.0F;
      const HudLayout l = hud_layout(view_of(c.mode, dpi), params_, own, store_);
      const float a = advance(label, 14.0F * s);
      EXPECT_EQ(l.label, label);
      EXPECT_FLOAT_EQ(l.label_advance, a);
      EXPECT_FLOAT_EQ(l.width, std::clamp(a + c.extra * s, c.least * s, 320.0F * s)) << c.letters << " at " << dpi;
    }
  }
}

TEST_F(HudPainter, AVeryLongRecordingLabelKeepsThePillAtThreeHundredTwentyAndIsNotShortened) {
  UiStringTable table;
  table.entries = {{"hud.recording", repeated("a", 300)}};
  const HudFrame frame = paint_hud(view_of(HudMode::Recording), store_, params_, UiTables{&table, nullptr});
  ASSERT_TRUE(frame.pixmap);
  EXPECT_EQ(frame.pixmap->width(), 332U);
  // The letters run on under the buttons and past the pill into the shadow's margin: nothing
  // ends the text early with an ellipsis.
  const auto ink = ink_bounds(*frame.pixmap, text_ink, PixelRegion{326, 0, 332, 60});
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->right, 332U);
}

TEST_F(HudPainter, WaveformBarsTakeTheLastSevenLevelsClampedWithTheMissingOnesSilent) {
  // At 96 dpi: H 20, bar width 2, step 5, the waveform from (20, 20); the least bar is 2 high.
  struct Case {
    const char* name;
    std::vector<float> levels;
    std::vector<float> heights;
  };
  const Case cases[] = {
      {"three given", {0.5F, 2.0F, kNan}, {2, 2, 2, 2, 11, 20, 2}},
      {"none", {}, {2, 2, 2, 2, 2, 2, 2}},
      {"nine, the first two dropped", {1, 1, 0, 0.25F, -3, 0.5F, 0.75F, 1, 1}, {2, 6.5F, 2, 11, 15.5F, 20, 20}},
      {"infinite", {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
       {2, 2, 2, 2, 2, 20, 2}},
  };
  for (const Case& c : cases) {
    HudView view = view_of(HudMode::Recording);
    view.levels = c.levels;
    const HudLayout l = layout(view);
    ASSERT_EQ(l.bars.size(), 7U) << c.name;
    for (std::size_t i = 0; i < 7; ++i) {
      const PixelBox& bar = l.bars[i];
      EXPECT_FLOAT_EQ(bar.height, c.heights[i]) << c.name << " bar " << i;
      EXPECT_FLOAT_EQ(bar.x, 20.0F + 5.0F * static_cast<float>(i)) << c.name << " bar " << i;
      EXPECT_FLOAT_EQ(bar.y, 20.0F + (20.0F - c.heights[i]) / 2.0F) << c.name << " bar " << i;
      EXPECT_FLOAT_EQ(bar.width, 2.0F);
    }
  }
  // A bar is never thinner than it is wide: a waveform 64 px wide has bars 4 px wide, and its
  // silent bars stand 4 px high, not 0.1 H = 2.
  HudParameters wide = params_;
  wide.recording.waveform_width = 64.0F;
  for (const PixelBox& bar : hud_layout(view_of(HudMode::Recording), wide, texts_, store_).bars) {
    EXPECT_FLOAT_EQ(bar.width, 4.0F);
    EXPECT_FLOAT_EQ(bar.height, 4.0F);
  }
  // The full bar is drawn in the accent colour from the waveform's top to its bottom (its rounded
  // ends leave the first and last rows less than opaque).
  HudView full = view_of(HudMode::Recording);
  full.levels = {1.0F};
  const HudFrame frame = paint(full);
  const auto bar = ink_bounds(*frame.pixmap, accent_ink, PixelRegion{48, 14, 54, 46});
  ASSERT_TRUE(bar);
  EXPECT_EQ(*bar, (PixelRegion{50, 21, 52, 39}));
}

TEST_F(HudPainter, StillGlyphDrawsTheMicrophoneInsteadOfBarsAndMovesNothingElse) {
  HudView moving = view_of(HudMode::Recording);
  moving.levels = {1, 1, 1, 1, 1, 1, 1};
  HudView still = moving;
  still.still_glyph = true;
  const HudLayout a = layout(moving);
  const HudLayout b = layout(still);
  EXPECT_TRUE(b.bars.empty());
  EXPECT_EQ(a.stop_rect, b.stop_rect);
  EXPECT_EQ(a.close_rect, b.close_rect);
  EXPECT_FLOAT_EQ(a.width, b.width);

  const HudFrame bars = paint(moving);
  const HudFrame mic = paint(still);
  // Between the third and fourth bars stands the microphone's capsule, (31, 21) to (38, 32).
  EXPECT_FALSE(accent_ink(bars.pixmap->pixel(34, 26)));
  EXPECT_TRUE(accent_ink(mic.pixmap->pixel(34, 26)));
  // Where a full bar stands in the waveform's lower half, the microphone leaves the surface.
  EXPECT_TRUE(accent_ink(bars.pixmap->pixel(20, 35)));
  EXPECT_FALSE(accent_ink(mic.pixmap->pixel(20, 35)));
  // The label's ink is the same in both.
  const PixelRegion label{60, 6, static_cast<std::uint32_t>(a.stop_rect.x), 54};
  EXPECT_EQ(ink_bounds(*bars.pixmap, text_ink, label), ink_bounds(*mic.pixmap, text_ink, label));
  EXPECT_TRUE(ink_bounds(*mic.pixmap, text_ink, label));
}

TEST_F(HudPainter, ButtonHitRectanglesHangFromThePillsRightEdge) {
  struct Case {
    HudMode mode;
    std::uint32_t dpi;
    bool stop;
  };
  for (const Case c : {Case{HudMode::Recording, 96, true}, Case{HudMode::Recording, 144, true},
                       Case{HudMode::Finishing, 96, false}, Case{HudMode::Finishing, 120, false}}) {
    const HudLayout l = layout(view_of(c.mode, c.dpi));
    const HudFrame frame = paint(view_of(c.mode, c.dpi));
    const float s = l.scale;
    const float m = l.margin;
    const float e = m + l.width;
    EXPECT_EQ(frame.stop_visible, c.stop);
    EXPECT_TRUE(frame.close_visible);
    if (c.stop) {
      const float xs = e - 80.0F * s;
      EXPECT_EQ(frame.stop_rect, (PixelBox{xs - 6.0F * s, m + 2.0F * s, 44.0F * s, 44.0F * s})) << c.dpi;
    }
    EXPECT_EQ(frame.close_rect, (PixelBox{e - 32.0F * s, m + 2.0F * s, 18.0F * s, 44.0F * s})) << c.dpi;
  }
  const HudFrame frame = paint(view_of(HudMode::Recording));
  const float e = 6.0F + layout(view_of(HudMode::Recording)).width;
  EXPECT_EQ(frame.stop_rect.x, e - 86.0F);
  EXPECT_EQ(frame.close_rect.x, e - 32.0F);
}

TEST_F(HudPainter, HoveredStopIsOpaqueAndLiftedTowardTheText) {
  // The stop circle: 32 px across from (E − 80, 14); probed left of its inner square.
  for (const bool hovered : {false, true}) {
    HudView view = view_of(HudMode::Recording);
    view.accent = Color{0.2F, 0.4F, 1.0F, 0.5F};
    view.text_colour = Color{1.0F, 0.0F, 0.0F, 1.0F};
    view.stop_hovered = hovered;
    const HudFrame frame = paint(view);
    const auto x = static_cast<std::uint32_t>(frame.stop_rect.x + 6.0F + 8.0F);
    const Rgba8 p = frame.pixmap->pixel(x, 30);
    if (hovered) {
      EXPECT_TRUE(testdata::near(p, Rgba8{color_byte(0.88F * 0.2F + 0.12F), color_byte(0.88F * 0.4F),
                                          color_byte(0.88F), 255},
                                 1));
    } else {
      // The translucent accent over the white surface.
      EXPECT_LT(p.r, 200);
      EXPECT_GT(p.r, 100);
    }
  }
}

TEST_F(HudPainter, CloseCrossIsFaintUntilHovered) {
  for (const bool hovered : {false, true}) {
    HudView view = view_of(HudMode::Finishing);
    view.close_hovered = hovered;
    const HudFrame frame = paint(view);
    // The cross's centre, (hit x + 9, m + 24).
    const Rgba8 p = frame.pixmap->pixel(static_cast<std::uint32_t>(frame.close_rect.x + 9.0F), 30);
    if (hovered) {
      EXPECT_LT(p.r, 30) << "hovered";
    } else {
      EXPECT_GT(p.r, 60);
      EXPECT_LT(p.r, 140);
    }
  }
}

TEST_F(HudPainter, OnlyRecordingAndFinishingHaveButtonsWhateverTheHoverFlags) {
  for (const HudMode mode : {HudMode::Language, HudMode::Latin, HudMode::Message, static_cast<HudMode>(9)}) {
    HudView view = view_of(mode, 96, "English");
    view.stop_hovered = true;
    view.close_hovered = true;
    const HudFrame frame = paint(view);
    ASSERT_TRUE(frame.pixmap);
    EXPECT_FALSE(frame.stop_visible) << static_cast<int>(mode);
    EXPECT_FALSE(frame.close_visible) << static_cast<int>(mode);
  }
}

TEST_F(HudPainter, ModesAboveFinishingShowAsMessages) {
  const HudLayout message = layout(view_of(HudMode::Message, 96, "a\nb"));
  const HudLayout other = layout(view_of(static_cast<HudMode>(200), 96, "a\nb"));
  EXPECT_EQ(other.mode, HudMode::Message);
  EXPECT_EQ(other.lines, message.lines);
  EXPECT_FLOAT_EQ(other.height, message.height);
}

TEST_F(HudPainter, MessageLinesAndPillSize) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"empty", "", {""}},
      {"one", "abc", {"abc"}},
      {"two feeds in a row", "a\n\nb", {"a", "", "b"}},
      {"a final feed", "a\n", {"a", ""}},
      // 56 letters fill 392 px; the 57th begins a new line.
      {"wrapped", repeated("a", 60), {repeated("a", 56), "aaaa"}},
      {"exactly full", repeated("a", 56), {repeated("a", 56)}},
  };
  for (const Case& c : cases) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      const float s = static_cast<float>(dpi) / 96.0F;
      const HudLayout l = layout(view_of(HudMode::Message, dpi, c.text));
      EXPECT_EQ(l.lines, c.lines) << c.name << " at " << dpi;
      float widest = 0.0F;
      for (const std::string& line : l.lines) widest = std::max(widest, advance(line, 14.0F * s));
      // The letters' ink is 9.8 px high, with 4 px it stays under 21.
      EXPECT_FLOAT_EQ(l.line_height, 21.0F * s) << c.name;
      EXPECT_FLOAT_EQ(l.width, std::max(28.0F * s + widest, 96.0F * s)) << c.name;
      EXPECT_FLOAT_EQ(l.height, std::max(22.0F * s + static_cast<float>(c.lines.size()) * 21.0F * s, 44.0F * s))
          << c.name;
      EXPECT_FLOAT_EQ(l.radius, 18.0F * s);
    }
  }
  const HudLayout empty = layout(view_of(HudMode::Message, 96, ""));
  EXPECT_FLOAT_EQ(empty.width, 96.0F);
  EXPECT_FLOAT_EQ(empty.height, 44.0F);
}

TEST_F(HudPainter, ACharacterWiderThanTheLineKeepsALineOfItsOwn) {
  // At 14 px Chinese characters are 14 px: at 1/16 of the size the limit is below one of them.
  const std::string text = "\u4F60\u597D";
  const std::vector<std::string> lines = layout(view_of(HudMode::Message, 96, text)).lines;
  EXPECT_EQ(lines, std::vector<std::string>{text});
  HudParameters tiny = params_;
  tiny.typography.size = 600.0F;  // 600 px characters against a 392 px line
  EXPECT_EQ(hud_layout(view_of(HudMode::Message, 96, text), tiny, texts_, store_).lines,
            (std::vector<std::string>{"\u4F60", "\u597D"}));
}

TEST_F(HudPainter, TallInkRaisesTheMessageLineHeight) {
  HudParameters large = params_;
  large.typography.size = 40.0F;  // ink 28 px high, + 4 is past 21
  const HudLayout l = hud_layout(view_of(HudMode::Message, 96, "a\nb"), large, texts_, store_);
  EXPECT_NEAR(l.line_height, 32.0F, 1e-4F);
  EXPECT_NEAR(l.height, 22.0F + 2.0F * 32.0F, 1e-3F);
}

TEST_F(HudPainter, AnEmptyLineStandsBetweenTheTwoPartsOfTheMessage) {
  const HudFrame frame = paint(view_of(HudMode::Message, 96, "a\n\nb"));
  ASSERT_TRUE(frame.pixmap);
  // Line i is centred in rows 17 + 21 i to 38 + 21 i: ink in the first and third, none in the second.
  const std::uint32_t w = frame.pixmap->width();
  EXPECT_TRUE(ink_bounds(*frame.pixmap, text_ink, PixelRegion{6, 17, w - 6, 38}));
  EXPECT_FALSE(ink_bounds(*frame.pixmap, text_ink, PixelRegion{6, 38, w - 6, 59}));
  EXPECT_TRUE(ink_bounds(*frame.pixmap, text_ink, PixelRegion{6, 59, w - 6, 80}));
}

TEST_F(HudPainter, ARightToLeftMessageLineIsAlignedToTheRightOfItsBox) {
  // Ten Latin letters make the box 70 px wide from x = 20; the Uyghur line is 21 px. Ink starts
  // 0.7 px into a letter, so the first and last columns of a line are faint and not counted.
  const HudFrame frame = paint(view_of(HudMode::Message, 96, "abcdefghij\n" + std::string(kUyghur)));
  ASSERT_TRUE(frame.pixmap);
  const auto latin = ink_bounds(*frame.pixmap, text_ink, PixelRegion{6, 17, 120, 38});
  const auto uyghur = ink_bounds(*frame.pixmap, text_ink, PixelRegion{6, 38, 120, 59});
  ASSERT_TRUE(latin);
  ASSERT_TRUE(uyghur);
  EXPECT_EQ(latin->left, 21U);
  EXPECT_EQ(latin->right, 89U);
  EXPECT_EQ(uyghur->right, 89U);
  EXPECT_EQ(uyghur->left, 70U);
}

TEST_F(HudPainter, LanguageAndLatinPillsCentreIconAndLabelTogether) {
  struct Case {
    HudMode mode;
    float icon;
  };
  for (const Case c : {Case{HudMode::Language, 15.0F}, Case{HudMode::Latin, 19.0F}}) {
    for (const std::string label : {"English", "a", "\u4E2D\u6587"}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        const float s = static_cast<float>(dpi) / 96.0F;
        const HudLayout l = layout(view_of(c.mode, dpi, label));
        const float a = advance(label, 14.0F * s);
        EXPECT_FALSE(l.vertical_label);
        EXPECT_FLOAT_EQ(l.icon_width, c.icon * s);
        EXPECT_FLOAT_EQ(l.label_width, a);
        EXPECT_FLOAT_EQ(l.height, 34.0F * s);
        EXPECT_FLOAT_EQ(l.radius, 17.0F * s);
        EXPECT_FLOAT_EQ(l.width, std::max(a + 28.0F * s + c.icon * s + 8.0F * s, 72.0F * s)) << label;
        EXPECT_FLOAT_EQ(l.group_left, l.margin + (l.width - c.icon * s - 8.0F * s - a) / 2.0F) << label;
      }
    }
  }
  // The label is drawn from the group's left plus the icon and the gap, on a whole pixel; its
  // first ink column, 0.7 px in, is faint.
  const HudLayout l = layout(view_of(HudMode::Language, 96, "English"));
  const HudFrame frame = paint(view_of(HudMode::Language, 96, "English"));
  const auto ink = ink_bounds(*frame.pixmap, text_ink, PixelRegion{0, 0, frame.pixmap->width(), 46});
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->left, static_cast<std::uint32_t>(std::round(l.group_left + 23.0F)) + 1U);
  // The globe, in the accent colour, is centred 7.5 px into the group.
  const auto globe = ink_bounds(*frame.pixmap, accent_ink);
  ASSERT_TRUE(globe);
  EXPECT_NEAR((static_cast<float>(globe->left) + static_cast<float>(globe->right)) / 2.0F, l.group_left + 7.5F, 1.0F);
  EXPECT_NEAR((static_cast<float>(globe->top) + static_cast<float>(globe->bottom)) / 2.0F, 6.0F + 17.0F, 1.0F);
}

TEST_F(HudPainter, AMongolianNameStandsTopToBottomFittedToNinetyTwo) {
  struct Case {
    int repeats;  // of the six-letter name, 50.4 px at 96 dpi
  };
  for (const Case c : {Case{1}, Case{3}}) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      const float s = static_cast<float>(dpi) / 96.0F;
      const std::string name = repeated(kMongolian, c.repeats);
      const HudView view = view_of(HudMode::Language, dpi, name);
      const HudLayout l = layout(view);
      const float a = advance(name, 14.0F * s);
      const float k = a > 92.0F * s ? 92.0F * s / a : 1.0F;
      EXPECT_TRUE(l.vertical_label);
      EXPECT_FLOAT_EQ(l.height, 112.0F * s);
      EXPECT_FLOAT_EQ(l.label_fit, k) << c.repeats;
      EXPECT_FLOAT_EQ(l.label_width, 8.0F * s + 14.0F * s * k);
      EXPECT_FLOAT_EQ(l.width, std::max(l.label_width + 28.0F * s + 23.0F * s, 72.0F * s));

      const HudFrame frame = paint(view);
      ASSERT_TRUE(frame.pixmap);
      const float label_left = l.group_left + 23.0F * s;
      const auto ink = ink_bounds(*frame.pixmap, text_ink);
      ASSERT_TRUE(ink);
      // A column within the label's width, as long as the name's advance at the fitted size,
      // centred in the pill.
      EXPECT_GE(static_cast<float>(ink->left), std::floor(label_left)) << c.repeats << " at " << dpi;
      EXPECT_LE(static_cast<float>(ink->right), std::ceil(label_left + l.label_width));
      const float length = static_cast<float>(ink->bottom - ink->top);
      EXPECT_NEAR(length, a * k, 2.0F * s + 1.0F) << c.repeats << " at " << dpi;
      EXPECT_LT(static_cast<float>(ink->right - ink->left), length);
      EXPECT_NEAR((static_cast<float>(ink->top) + static_cast<float>(ink->bottom)) / 2.0F, l.margin + 56.0F * s,
                  1.5F * s + 0.5F);
      if (c.repeats == 3) {
        EXPECT_LE(length, 92.0F * s + 1.0F);
      }
    }
  }
}

TEST_F(HudPainter, TheVerticalNameReadsTopToBottomWithTheLettersTopsToTheRight) {
  // A full stop after the name: its ink, 0.1 em long and 0.1 em high on the baseline, shows where
  // the text ends and where its baseline lies once the name is stood up.
  const std::string name = std::string(kMongolian) + ".";
  const HudFrame frame = paint(view_of(HudMode::Language, 96, name));
  const auto column = ink_bounds(*frame.pixmap, text_ink);
  ASSERT_TRUE(column);
  // The letters end 50.4 − 0.7 px into the text, the stop's ink starts 2.8 px after them.
  const auto stop = ink_bounds(*frame.pixmap, text_ink,
                               PixelRegion{0, column->top + 51, frame.pixmap->width(), frame.pixmap->height()});
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->bottom, column->bottom);
  EXPECT_EQ(stop->left, column->left);
  EXPECT_LE(stop->right, column->left + 2);
}

TEST_F(HudPainter, UnusableSizesGiveNoPictureAndNoButtons) {
  // At this dpi the pill would be billions of pixels wide.
  const HudFrame frame = paint(view_of(HudMode::Recording, 3'000'000'000U));
  EXPECT_FALSE(frame.pixmap);
  EXPECT_FALSE(frame.stop_visible);
  EXPECT_FALSE(frame.close_visible);
}

TEST(HudUnitClamp, KeepsAlphasAndLevelsToZeroToOneWithNotANumberAsZero) {
  struct Case {
    float in;
    float out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case c : {Case{kNan, 0.0F}, Case{-kNan, 0.0F}, Case{-0.5F, 0.0F}, Case{-inf, 0.0F}, Case{0.0F, 0.0F},
                       Case{0.3F, 0.3F}, Case{1.0F, 1.0F}, Case{1.5F, 1.0F}, Case{inf, 1.0F}}) {
    EXPECT_EQ(unit_clamped(c.in), c.out) << c.in;
  }
}

// The rasteriser takes an alpha past 1 as 1 and NaN as nothing too, so pixels show the result of
// the clamp rather than prove it is made: this guards the painter's pictures, the test above the rule.
TEST_F(HudPainter, AlphasAreKeptToZeroToOneAndNotANumberIsZero) {
  struct Case {
    float opacity;
    std::uint8_t alpha;  // of the surface in the pill's middle
  };
  for (const Case c : {Case{kNan, 0}, Case{-2.0F, 0}, Case{7.0F, 255}, Case{0.5F, 128}}) {
    HudParameters params = params_;
    params.material.opacity = c.opacity;
    params.material.border_opacity = c.opacity;
    params.material.shadow_light = 0.0F;  // nothing under the surface
    const HudFrame frame = paint_hud(view_of(HudMode::Recording), store_, params, texts_);
    ASSERT_TRUE(frame.pixmap);
    EXPECT_EQ(frame.pixmap->pixel(140, 30).a, c.alpha) << c.opacity;
  }
  // A shadow strength of 5 makes the innermost layer 1.0 (not 0.2 × 5 beyond it); NaN makes none.
  for (const float strength : {5.0F, kNan}) {
    HudParameters params = params_;
    params.material.shadow_light = strength;
    const HudFrame frame = paint_hud(view_of(HudMode::Recording), store_, params, texts_);
    // Below the pill's bottom edge in its middle, only the shadow layers fall.
    const Rgba8 below = frame.pixmap->pixel(140, 55);
    if (std::isnan(strength)) {
      EXPECT_EQ(below.a, 0);
    } else {
      EXPECT_GT(below.a, 250);
    }
  }
}

TEST_F(HudPainter, TheShadowIsStrongerInTheDark) {
  HudView light = view_of(HudMode::Recording);
  HudView dark = light;
  dark.dark = true;
  const Rgba8 a = paint(light).pixmap->pixel(140, 56);
  const Rgba8 b = paint(dark).pixmap->pixel(140, 56);
  EXPECT_GT(a.a, 0);
  EXPECT_NEAR(static_cast<float>(b.a) / static_cast<float>(a.a), 0.28F / 0.12F, 0.35F);
}

TEST_F(HudPainter, LabelsUseTheBoldChainFromSevenHundred) {
  for (const std::uint16_t weight : {600, 699, 700, 900}) {
    HudParameters params = params_;
    params.typography.weight = weight;
    const HudLayout l = hud_layout(view_of(HudMode::Language, 96, "\u4E2D"), params, texts_, store_);
    EXPECT_EQ(l.weight, weight >= 700 ? 2 : 0) << weight;
    // The generated bold Chinese face is 0.76 em high where the regular one is 0.7 em.
    const HudFrame frame = paint_hud(view_of(HudMode::Language, 96, "\u4E2D"), store_, params, texts_);
    const auto ink = ink_bounds(*frame.pixmap, text_ink);
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->bottom - ink->top, weight >= 700 ? 11U : 10U) << weight;
  }
  // Messages stay regular.
  HudParameters bold = params_;
  bold.typography.weight = 700;
  const HudFrame message = paint_hud(view_of(HudMode::Message, 96, "\u4E2D"), store_, bold, texts_);
  const auto ink = ink_bounds(*message.pixmap, text_ink);
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->bottom - ink->top, 10U);
}

TEST_F(HudPainter, VoiceLabelsComeFromTheCatalogOfTheInterfaceLanguage) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(hud_layout(view_of(HudMode::Recording), params_, texts_, store_).label, "Listening…");
  EXPECT_EQ(hud_layout(view_of(HudMode::Finishing), params_, texts_, store_).label, "Finishing…");
  EXPECT_EQ(hud_layout(view_of(HudMode::Recording), params_, zh, store_).label, "正在聆听…");
  EXPECT_EQ(hud_layout(view_of(HudMode::Finishing, 96, "ignored"), params_, zh, store_).label, "识别中…");
  // Without tables named, the current interface language's texts and the shared record are used.
  const UiLanguage before = process_ui_language();
  set_process_ui_language(UiLanguage::En);
  const HudFrame current = paint_hud(view_of(HudMode::Recording), store_);
  set_process_ui_language(before);
  EXPECT_EQ(current.pixmap, paint(view_of(HudMode::Recording)).pixmap);
}

TEST_F(HudPainter, HudTextIsCentredByItsInkAndAlignedByItsDirection) {
  auto target = Pixmap::create(120, 60);
  ASSERT_TRUE(target);
  // "ab": ink from 0.7 px in, 9.8 px above the baseline; the box's middle is at 25, so the
  // baseline is round(25 + 4.9) = 30 and the ink covers rows 20.2 to 30. The pen starts at
  // round(10.4) = 10, so the ink at 10.7 to 23.3 (the faint edge columns not counted).
  draw_hud_text(*target, store_, "ab", PixelBox{10.4F, 10.0F, 100.0F, 30.0F}, 14.0F, kText, 0);
  const auto ink = ink_bounds(*target, [](Rgba8 p) { return p.a > 100; });
  ASSERT_TRUE(ink);
  EXPECT_EQ(*ink, (PixelRegion{11, 20, 23, 30}));

  auto rtl = Pixmap::create(120, 60);
  draw_hud_text(*rtl, store_, kUyghur, PixelBox{10.0F, 10.0F, 100.0F, 30.0F}, 14.0F, kText, 0);
  const auto right = ink_bounds(*rtl, [](Rgba8 p) { return p.a > 100; });
  ASSERT_TRUE(right);
  // 21 px of Uyghur ending at the box's right, 110: ink from 89.7 to 109.3.
  EXPECT_EQ(right->right, 109U);
  EXPECT_EQ(right->left, 90U);
}

}  // namespace
}  // namespace tavn
