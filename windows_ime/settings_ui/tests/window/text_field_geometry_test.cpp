// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <optional>

#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;

TEST(TextFieldBox, TheFieldSitsInsideItsItemByTheScaledInsets) {
  struct Case {
    const char* what;
    Rect item;
    float scale;
    bool multiline;
    FieldBox box;
  };
  const Case cases[] = {
      // R(10 × 1.5) = 15 at the sides; R(18 × 1.5) = 27 high, R(13 / 2) = R(6.5) = 7 from the top.
      {"single line at 1.5", {100, 200, 300, 40}, 1.5F, false, {115, 207, 270, 27}},
      // R(7 × 1.5) = R(10.5) = 11 above and below: 100 − 22 = 78.
      {"multi-line at 1.5", {100, 200, 300, 100}, 1.5F, true, {115, 211, 270, 78}},
      {"single line at 1", {20, 50, 200, 30}, 1.0F, false, {30, 56, 180, 18}},
      {"multi-line at 1", {20, 50, 200, 96}, 1.0F, true, {30, 57, 180, 82}},
      // A line taller than its item takes the item's height.
      {"item lower than a line", {0, 10, 100, 12}, 1.0F, false, {10, 10, 80, 12}},
      // Width and height never fall below one pixel.
      {"narrow item", {0, 0, 12, 30}, 1.0F, false, {10, 6, 1, 18}},
      {"flat multi-line item", {0, 0, 100, 10}, 1.0F, true, {10, 7, 80, 1}},
      // Fractional items round to whole pixels.
      {"fractional", {10.4F, 20.6F, 100.2F, 30}, 1.0F, false, {20, 27, 80, 18}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_field_box(c.item, c.scale, c.multiline), c.box) << c.what;
  }
}

TEST(TextFieldClip, APartlyShownFieldIsCutToTheViewportAndAWholeOneIsNot) {
  // The viewport runs from y 100 to y 500.
  struct Case {
    const char* what;
    FieldBox box;
    std::optional<FieldClip> clip;
  };
  const Case cases[] = {
      {"10 px above the top", {0, 90, 200, 27}, FieldClip{10, 27}},
      {"wholly inside", {0, 200, 200, 27}, std::nullopt},
      {"touching the top", {0, 100, 200, 27}, std::nullopt},
      {"touching the bottom", {0, 473, 200, 27}, std::nullopt},
      {"5 px past the bottom", {0, 478, 200, 27}, FieldClip{0, 22}},
      {"taller than the viewport", {0, 50, 200, 600}, FieldClip{50, 450}},
      {"wholly above", {0, 40, 200, 27}, FieldClip{60, 27}},
      {"wholly below", {0, 600, 200, 27}, FieldClip{0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_field_clip(c.box, 100.0F, 400.0F), c.clip) << c.what;
  }
  // A viewport edge between pixels keeps every pixel that is at least partly inside.
  EXPECT_EQ(text_field_clip({0, 90, 200, 27}, 99.5F, 400.0F), (FieldClip{10, 27}));
  EXPECT_EQ(text_field_clip({0, 480, 200, 27}, 100.0F, 400.5F), (FieldClip{0, 20}));
}

TEST(TextFieldInView, AnItemShowsWhileItReachesIntoTheViewport) {
  const Rect viewport{0, 100, 800, 400};
  EXPECT_TRUE(text_field_in_view({0, 90, 100, 20}, viewport));
  EXPECT_TRUE(text_field_in_view({0, 499, 100, 20}, viewport));
  EXPECT_FALSE(text_field_in_view({0, 80, 100, 20}, viewport)) << "ends at the top edge";
  EXPECT_FALSE(text_field_in_view({0, 500, 100, 20}, viewport)) << "starts at the bottom edge";
}

TEST(TextFieldSizes, TheFontAndTheWheelFollowTheirRules) {
  EXPECT_EQ(text_field_font_height(1.0F), -13);
  EXPECT_EQ(text_field_font_height(1.5F), -20);  // R(19.5)
  EXPECT_EQ(text_field_font_height(2.0F), -26);
  struct Wheel {
    std::int32_t delta;
    std::int32_t lines;
  };
  // Three lines a notch, against the turn; a small turn still moves a line.
  for (const Wheel& w : {Wheel{120, -3}, Wheel{40, -1}, Wheel{-360, 9}, Wheel{-120, 3}, Wheel{240, -6}, Wheel{60, -2},
                         Wheel{20, -1}, Wheel{10, -1}, Wheel{-10, 1}, Wheel{0, 0}}) {
    EXPECT_EQ(text_field_wheel_lines(w.delta), w.lines) << w.delta;
  }
}

}  // namespace
}  // namespace tavn::settings_window
