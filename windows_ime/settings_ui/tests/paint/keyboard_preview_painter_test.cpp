// SPDX-License-Identifier: Apache-2.0
#include "paint/keyboard_preview_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "custom_rows_fixture.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;
using settings_layout::Rect;
using settings_model::PreviewKey;
using settings_model::PreviewKeyRow;
using testing::blank;
using testing::changed_box;
using testing::opaque;
using testing::pixel_is;
using testing::strongest_ink;

// The key width is (width - 62.5 s) / 13.5, where 62.5 is 12.5 gaps of 5, and at least 18 s. A row
// of 737.5 gives 675 / 13.5 = 50; one of 200 gives about 10.2, raised to 18; 305.5 lands exactly
// on the limit. A width that is not a number takes the minimum too.
TEST(KeyboardGeometry, KeysFillTheRowButNeverNarrowerThanEighteenUnits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float width, scale, key;
  } cases[] = {
      {737.5F, 1, 50},           {1000, 1, (1000 - 62.5F) / 13.5F}, {1000, 2, (1000 - 125) / 13.5F},
      {200, 1, 18},              {200, 1.5F, 27},                    {62.5F + 13.5F * 18, 1, 18},
      {nan, 1, 18},              {nan, 2, 36},
  };
  for (const auto& c : cases) {
    const KeyboardGeometry g = keyboard_geometry(Rect{10, 20, c.width, 300}, c.scale);
    EXPECT_FLOAT_EQ(g.key_width, c.key) << c.width << " " << c.scale;
    // Gap, height and top are expected through px itself, so these lines tie the geometry to that
    // conversion. Height and top depend on the scale only, never on the row's width.
    EXPECT_FLOAT_EQ(g.gap, px(5, c.scale));
    EXPECT_FLOAT_EQ(g.pitch, c.key + px(5, c.scale));
    EXPECT_FLOAT_EQ(g.key_height, px(44, c.scale));
    EXPECT_FLOAT_EQ(g.top, 20 + px(2, c.scale));
  }
}

// The face's radius is the rim's less one pixel, whatever the scale: 12 becomes 11 at scale 2,
// where a rim that grew with the scale would leave 10. In the last case 1 - 1 leaves 0.
TEST(KeyboardGeometry, RimAndFaceRadii) {
  const struct {
    float width, scale, rim, face;
  } cases[] = {
      {737.5F, 1, 6, 5},
      {737.5F, 2, 12, 11},
      // At a tenth 6 s is one pixel and the key two pixels wide: the face gets no radius.
      {0, 0.1F, 1, 0},
  };
  for (const auto& c : cases) {
    const KeyboardGeometry g = keyboard_geometry(Rect{0, 0, c.width, 300}, c.scale);
    EXPECT_FLOAT_EQ(g.rim_radius, c.rim) << c.scale;
    EXPECT_FLOAT_EQ(g.face_radius, c.face) << c.scale;
  }
}

// A box starts at x = 10 + (indent + key) · 55 and y = 22 + row · 49, the pitches being 50 + 5 and
// 44 + 5. Row 3 with an indent of 1.25 gives 10 + 68.75 = 78.75 and 22 + 147 = 169.
TEST(KeyBox, RowsStepByTheRowPitchAndAnIndentOfHalfAKeyShiftsByHalfAPitch) {
  const KeyboardGeometry g = keyboard_geometry(Rect{10, 20, 737.5F, 300}, 1.0F);
  const struct {
    std::size_t row;
    float indent;
    std::size_t key;
    Rect box;
  } cases[] = {
      {0, 0, 0, {10, 22, 50, 44}},   {0, 0, 2, {120, 22, 50, 44}},      {1, 0.5F, 0, {37.5F, 71, 50, 44}},
      {1, 0.5F, 1, {92.5F, 71, 50, 44}}, {3, 1.25F, 0, {78.75F, 169, 50, 44}},
  };
  // Exact equality works because every expected value is a multiple of a quarter, which a float
  // holds without rounding.
  for (const auto& c : cases) EXPECT_EQ(key_box(g, c.row, c.indent, c.key), c.box) << c.row << " " << c.key;
}

// Paints only the keyboard, on a blank pixmap, so a pixel outside the keys stays empty and can be
// told from one the painter touched.
class KeyboardPicture : public ::testing::Test {
 protected:
  // The default size holds a 737.5 wide row starting at x 10 with room to its right, so keys that
  // overrun a narrow row still land on the picture.
  Pixmap paint(const std::vector<PreviewKeyRow>& rows, const Rect& row_rect, float scale, FontStore& fonts,
               std::uint32_t width = 800, std::uint32_t height = 260) const {
    Pixmap target = blank(width, height);
    paint_keyboard_preview(target, fonts, rows, row_rect, scale, palette_);
    return target;
  }
  // The expected colours are taken from this same palette, so the tests check which role a part is
  // painted in, not fixed colour values.
  const ToolWindowColors palette_ = testing::window_palette(false);
  // For the tests whose keys carry no label; the label tests pass Debian's fonts instead.
  testing::EmptyFonts no_fonts_;
};

// The key covers x 10 to 60 and y 22 to 66, so its outermost pixels are 10 and 59 across, 22 and
// 65 down. The edge probes sit at the middle row 44 and column 35, away from the rounded corners.
TEST_F(KeyboardPicture, AKeyIsItsFaceInsideAOnePixelRim) {
  const Pixmap target = paint({PreviewKeyRow{0, {PreviewKey{}}}}, Rect{10, 20, 737.5F, 200}, 1.0F, no_fonts_.fonts);
  const Rgba8 rim = opaque(field_edge(palette_));
  const Rgba8 face = opaque(field(palette_));
  EXPECT_TRUE(pixel_is(target, 10, 44, rim));
  EXPECT_TRUE(pixel_is(target, 59, 44, rim));
  EXPECT_TRUE(pixel_is(target, 35, 22, rim));
  EXPECT_TRUE(pixel_is(target, 35, 65, rim));
  EXPECT_TRUE(pixel_is(target, 11, 44, face));
  EXPECT_TRUE(pixel_is(target, 35, 23, face));
  EXPECT_TRUE(pixel_is(target, 9, 44, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 60, 44, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 10, 22, Rgba8{}, 0)) << "a rounded corner";
}

TEST_F(KeyboardPicture, ANarrowRowsKeysRunPastItsEdge) {
  // Thirteen keys at the minimum of 18 need 13 · 18 + 12 · 5 = 294 pixels, more than the row's
  // 200.
  std::vector<PreviewKey> keys(13);
  const Rect row{10, 20, 200, 200};
  const Pixmap target = paint({PreviewKeyRow{0, keys}}, row, 1.0F, no_fonts_.fonts);
  // 18 px keys 5 px apart: the thirteenth spans 286..304, far past the row's right edge at 210.
  const Rgba8 face = opaque(field(palette_));
  EXPECT_TRUE(pixel_is(target, 10 + 12 * 23 + 9, 44, face));
  // Pixel 304 is the first one past the thirteenth key. The next probe, at 30, lies in the gap
  // from 28 to 33 and shows that the keys do not merge.
  EXPECT_TRUE(pixel_is(target, 10 + 12 * 23 + 18, 44, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 10 + 18 + 2, 44, Rgba8{}, 0));
}

TEST_F(KeyboardPicture, AnIndentOfHalfAKeyStartsTheRowHalfAPitchIn) {
  const std::vector<PreviewKeyRow> rows{PreviewKeyRow{0, {PreviewKey{}}}, PreviewKeyRow{0.5F, {PreviewKey{}}}};
  const Pixmap target = paint(rows, Rect{10, 20, 737.5F, 200}, 1.0F, no_fonts_.fonts);
  const Rgba8 face = opaque(field(palette_));
  // Second row: top 22 + 49, left 10 + 27.5.
  EXPECT_TRUE(pixel_is(target, 12, 44, face));
  // Under the first row's key but left of the second's, so this fails if the indent is ignored.
  EXPECT_TRUE(pixel_is(target, 12, 93, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 36, 93, Rgba8{}, 0));
  // The second key spans 37.5 to 87.5, so its one-pixel rim ends at 38.5 and 39 is the first
  // column wholly in the face. The probes at 36 and 89 likewise stay clear of the half-covered
  // edge columns.
  EXPECT_TRUE(pixel_is(target, 39, 93, face));
  EXPECT_TRUE(pixel_is(target, 85, 93, face));
  EXPECT_TRUE(pixel_is(target, 89, 93, Rgba8{}, 0));
}

TEST_F(KeyboardPicture, LabelsByWhatTheKeyHas) {
  FontStore& fonts = testing::debian_fonts();
  const Rect row{0, 0, 737.5F, 200};
  const Pixmap bare = paint({PreviewKeyRow{0, {PreviewKey{}}}}, row, 1.0F, fonts);
  // Row, scale and fonts stay the same for each key, so whole pictures can be compared and any
  // difference comes from the label.
  auto key = [&](std::string base, std::string shift, std::string_view cap) {
    return paint({PreviewKeyRow{0, {PreviewKey{std::move(base), std::move(shift), cap}}}}, row, 1.0F, fonts);
  };
  // Neither a character nor a name: an empty key.
  EXPECT_EQ(key("", "", ""), bare);
  // A shift character shows only beside a base, so on its own it leaves the key empty.
  EXPECT_EQ(key("", "!", ""), bare);
  // Shift equal to the base shows the base alone; a name is ignored when there is a character.
  const Pixmap base_only = key("1", "", "");
  // Without this the equalities below would also hold if no glyph were drawn at all.
  EXPECT_NE(base_only, bare);
  EXPECT_EQ(key("1", "1", ""), base_only);
  EXPECT_EQ(key("1", "", "Tab"), base_only);
  const Pixmap with_shift = key("1", "!", "");
  // What differs from the base-only picture is taken as the shift character's ink.
  const auto shift_ink = changed_box(with_shift, base_only);
  ASSERT_TRUE(shift_ink);
  // Right-aligned 4 s inside the key, its glyphs' top 3 s below the key's top.
  const KeyboardGeometry g = keyboard_geometry(row, 1.0F);
  // The key is 50 wide from x 0, so the ink should end at 46. From 44 to 47 is accepted, since a
  // glyph's ink need not fill its advance and its edge may blend into the next pixel.
  EXPECT_LE(shift_ink->right(), g.key_width - 4 + 1);
  EXPECT_GE(shift_ink->right(), g.key_width - 4 - 2);
  EXPECT_NEAR(shift_ink->y, g.top + 3, 1.0F);
  EXPECT_TRUE(changed_box(key("", "", "Tab"), bare));
}

TEST_F(KeyboardPicture, LabelColoursAndCentring) {
  FontStore& fonts = testing::debian_fonts();
  // Larger text has strokes thick enough to hold pixels of the full ink colour, which the colour
  // checks rely on.
  const float scale = 3.0F;
  const Rect row{0, 0, 2400, 200};
  const KeyboardGeometry g = keyboard_geometry(row, scale);
  const Rect key{0, g.top, g.key_width, g.key_height};
  const Rgba8 face = opaque(field(palette_));
  // At 200 x 160 only the first key, about 164 wide and ending at y 138, fits whole; it is the
  // reference the labelled pictures are compared with.
  const Pixmap bare = paint({PreviewKeyRow{0, {PreviewKey{}}}}, row, scale, fonts, 200, 160);
  const struct {
    PreviewKey key;
    Color ink;
  } cases[] = {
      {{"W", "", ""}, text(palette_)},
      {{"", "", "Tab"}, field_ink(palette_)},
  };
  for (const auto& c : cases) {
    const Pixmap target = paint({PreviewKeyRow{0, {c.key}}}, row, scale, fonts, 200, 160);
    // Drawn in by the rim radius on all sides, so that the rim's colour cannot be taken for the
    // label's.
    const Rect inside{key.x + g.rim_radius, key.y + g.rim_radius, key.width - 2 * g.rim_radius,
                      key.height - 2 * g.rim_radius};
    EXPECT_LE(testing::distance(strongest_ink(target, inside, face), opaque(c.ink)), 3) << c.key.cap;
    const auto ink = changed_box(target, bare, 8);
    ASSERT_TRUE(ink);
    // The ink is centred rather than the text's line box, so a glyph may sit slightly off; 3
    // pixels are one unit at this scale.
    EXPECT_NEAR(ink->x + ink->width / 2, key.x + key.width / 2, 3.0F) << c.key.cap;
    EXPECT_NEAR(ink->y + ink->height / 2, key.y + key.height / 2, 3.0F) << c.key.cap;
  }
  const Pixmap shifted = paint({PreviewKeyRow{0, {PreviewKey{"1", "!", ""}}}}, row, scale, fonts, 200, 160);
  // The top right part of the key, about x 123 to 156 and y 10 to 54: it leaves out the rim and
  // the middle, where the base character's stronger colour would win.
  const Rect corner{key.x + 0.75F * key.width, key.y + 4, key.width / 4 - 8, key.height / 3};
  EXPECT_LE(testing::distance(strongest_ink(shifted, corner, face), opaque(secondary_text(palette_))), 3);
}

}  // namespace
}  // namespace tavn::settings_paint
