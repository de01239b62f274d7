// SPDX-License-Identifier: Apache-2.0
#include "paint/icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gfx/pixmap.h"
#include "icon_outline.h"
#include "paint_probes.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::Rect;
using settings_model::IconKind;
using testdata::Outline;
using testdata::read_outline;

// Stands in below for box sides, corners and the scale. It compares unequal to everything, itself
// included, and every less-than test with it is false, so the place it takes in a comparison
// decides the result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The icons' outlines on the 18 × 18 grid.
const struct {
  // The entries stand in the order of the enum's values: the first test asserts that each kind's
  // number is its index here.
  IconKind kind;
  // Text for read_outline. Adjacent literals are joined, so the space before a closing quote keeps
  // the last number of one piece apart from the first word of the next.
  const char* outline;
} kOutlines[] = {
    {IconKind::TextBubble,
     "M 4.6 13.2 L 4.2 16 L 8 13.2 L 13.4 13.2 B 15 13.2 16 12.2 16 10.6 L 16 5 B 16 3.4 15 2.4 13.4 2.4 "
     "L 4.6 2.4 B 3 2.4 2 3.4 2 5 L 2 10.6 B 2 12.2 3 13.2 4.6 13.2 Z "
     "M 6.4 10.6 L 9 4.8 L 11.6 10.6 M 7.3 8.6 L 10.7 8.6"},
    {IconKind::ScanText,
     "M 2.5 6 L 2.5 2.5 L 6 2.5 M 12 2.5 L 15.5 2.5 L 15.5 6 M 15.5 12 L 15.5 15.5 L 12 15.5 "
     "M 6 15.5 L 2.5 15.5 L 2.5 12 M 6 6.6 L 12 6.6 M 6 9 L 12 9 M 6 11.4 L 10 11.4"},
    {IconKind::Flame,
     "M 9 1.8 B 9.8 5.2 14.2 7.2 14 11.2 B 13.8 14.2 11.6 16.2 9 16.2 B 6.4 16.2 4.2 14.2 4 11.4 "
     "B 3.9 9.2 5 7.6 6.2 6.4 B 6.4 8 7 9 7.9 9.3 B 7.5 6.6 7.9 3.8 9 1.8 Z "
     "M 9 10.2 B 10.4 11.2 11.1 12.3 11 13.3 B 10.9 14.4 10 15 9 15 B 8 15 7.1 14.4 7 13.3 "
     "B 6.9 12.3 7.6 11.2 9 10.2 Z"},
    {IconKind::AiLetters,
     "M 1.8 14.6 L 6 3.4 L 10.2 14.6 M 3.3 10.6 L 8.7 10.6 M 13.6 3 L 13.6 15 M 11.8 3 L 15.4 3 "
     "M 11.8 15 L 15.4 15"},
    {IconKind::Keyboard, "R 1.5 4.5 15 9.5 1.8 D 5 8 D 9 8 D 13 8 M 6 11 L 12 11"},
    {IconKind::Globe,
     "O 9 9 6.8 M 9 2.2 B 5.2 5.4 5.2 12.6 9 15.8 B 12.8 12.6 12.8 5.4 9 2.2 M 2.2 9 L 15.8 9"},
    {IconKind::Sun,
     "O 9 9 3.3 M 14.2 9 L 16.2 9 M 12.677 12.677 L 14.091 14.091 M 9 14.2 L 9 16.2 "
     "M 5.323 12.677 L 3.909 14.091 M 3.8 9 L 1.8 9 M 5.323 5.323 L 3.909 3.909 M 9 3.8 L 9 1.8 "
     "M 12.677 5.323 L 14.091 3.909"},
    {IconKind::Bolt, "M 10.2 1.8 L 4.6 10.2 L 8.8 10.2 L 7.8 16.2 L 13.4 7.8 L 9.2 7.8 Z"},
    {IconKind::Microphone,
     "R 6.6 1.8 4.8 9 2.4 M 4.2 8.6 B 4.2 12.2 6.4 13.6 9 13.6 B 11.6 13.6 13.8 12.2 13.8 8.6 "
     "M 9 13.6 L 9 16.4 M 6.2 16.4 L 11.8 16.4"},
    {IconKind::Clipboard, "R 3.4 3.6 11.2 12.8 1.6 R 6.4 1.8 5.2 3.2 1 M 6.2 9.4 L 11.8 9.4 M 6.2 12.4 L 9.8 12.4"},
    {IconKind::Cloud,
     "M 5.2 14.2 L 13.2 14.2 B 15.4 14.2 16.6 12.4 16.2 10.8 B 15.8 9 14 8.2 12.6 8.8 "
     "B 12.2 6.2 10.2 4.6 8.2 5 B 6.2 5.4 5 7.2 5.4 9 B 3.4 9 1.8 10.6 2.2 12.4 B 2.5 13.5 3.8 14.2 5.2 14.2 Z"},
    {IconKind::Person, "O 9 6.2 3.2 M 2.8 16.2 B 2.8 12.2 5.6 10.8 9 10.8 B 12.4 10.8 15.2 12.2 15.2 16.2"},
    {IconKind::Info, "O 9 9 6.8 M 9 8 L 9 12.8 D 9 5.4"},
    {IconKind::Sparkle,
     "M 9 1.8 B 9.6 6.4 11 8.2 16.2 9 B 11 9.8 9.6 11.6 9 16.2 B 8.4 11.6 7 9.8 1.8 9 "
     "B 7 8.2 8.4 6.4 9 1.8 Z"},
    {IconKind::SwapArrows,
     "M 2.2 6 L 13.4 6 M 10.6 3.2 L 13.4 6 L 10.6 8.8 M 15.8 12 L 4.6 12 M 7.4 9.2 L 4.6 12 L 7.4 14.8"},
    {IconKind::Chip,
     "R 5 5 8 8 1.6 M 7 5 L 7 2.2 M 7 13 L 7 15.8 M 5 7 L 2.2 7 M 13 7 L 15.8 7 M 11 5 L 11 2.2 "
     "M 11 13 L 11 15.8 M 5 11 L 2.2 11 M 13 11 L 15.8 11"},
    {IconKind::CloudDownload,
     "M 5.2 11.6 B 3.4 11.6 2.4 10.2 2.4 8.9 B 2.4 7.5 3.5 6.4 5 6.3 B 5.4 4.3 7.1 3 9.1 3 "
     "B 11.4 3 13.3 4.7 13.6 6.9 B 14.9 7.2 15.8 8.3 15.8 9.6 B 15.8 10.9 14.8 11.6 13.4 11.6 "
     "M 9 8.4 L 9 15.4 M 6.6 13 L 9 15.4 L 11.4 13"},
};

// The number is the enum's value and so also the index in kOutlines: "icon 5" is the globe.
std::string name_of(IconKind kind) { return "icon " + std::to_string(static_cast<int>(kind)); }

// Points within the tolerance of the outline's; the sun's diagonals are written to three places.
void expect_outline(IconKind kind, const Rect& box, float scale, const Outline& expected, float tolerance) {
  // A failed ASSERT here returns from this helper only, so the caller's loop goes on to the next
  // icon.
  const IconDrawing drawing = icon_path(kind, box, scale);
  ASSERT_TRUE(drawing.path) << name_of(kind);
  const Path& path = *drawing.path;
  // A difference in verbs is reported without stopping, and the points are still compared.
  EXPECT_EQ(std::vector<PathVerb>(path.verbs().begin(), path.verbs().end()), expected.verbs) << name_of(kind);
  // Stops before the loop, which would index past the shorter list if the counts differed.
  ASSERT_EQ(path.points().size(), expected.points.size()) << name_of(kind);
  for (std::size_t i = 0; i < expected.points.size(); ++i) {
    // The tolerance is in pixels, not grid units, so callers with a larger unit need a larger one.
    EXPECT_NEAR(path.points()[i].x, expected.points[i].x, tolerance) << name_of(kind) << " point " << i;
    EXPECT_NEAR(path.points()[i].y, expected.points[i].y, tolerance) << name_of(kind) << " point " << i;
  }
  // Only circles bring weights, four each, so for an icon without an O both lists must be empty.
  ASSERT_EQ(path.conic_weights().size(), expected.weights.size()) << name_of(kind);
  for (std::size_t i = 0; i < expected.weights.size(); ++i) {
    EXPECT_FLOAT_EQ(path.conic_weights()[i], expected.weights[i]) << name_of(kind);
  }
}

TEST(IconPaths, EveryIconAtScaleOneInAnEighteenBoxIsItsGridOutline) {
  ASSERT_EQ(std::size(kOutlines), 17U);
  for (std::size_t i = 0; i < std::size(kOutlines); ++i) {
    // Rules out a missing, doubled or misplaced kind, which the count of 17 alone would let
    // through.
    ASSERT_EQ(static_cast<std::size_t>(kOutlines[i].kind), i);
    // Rounding to three places moves a coordinate by at most 0.0005, which is 0.0005 pixel at unit
    // 1; 6e-4 leaves a little over that.
    expect_outline(kOutlines[i].kind, {0, 0, 18, 18}, 1.0F, read_outline(kOutlines[i].outline), 6e-4F);
  }
}

// The unit comes from the box alone, as the scale stays 1 throughout. For 36 x 27 at (10, 20) it
// is 27 / 18 = 1.5, and the 9 pixels left over in the width stay on the right, so x starts at 10
// and not at 14.5.
TEST(IconPaths, TheUnitIsTheShorterSideOverEighteenFromTheTopLeftCorner) {
  const struct {
    const char* name;
    Rect box;
    float x, y, u;
  } cases[] = {
      {"36 x 36 doubles every point", {0, 0, 36, 36}, 0, 0, 2},
      {"36 x 27 at (10, 20): not centred in the wider side", {10, 20, 36, 27}, 10, 20, 1.5F},
      {"27 wide, 36 high", {5, 5, 27, 36}, 5, 5, 1.5F},
      {"a height that is not a number leaves the width", {3, 4, 36, kNaN}, 3, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& icon : kOutlines) {
      // At unit 2, the largest here, the 0.0005 of rounding grows to 0.001, hence the wider
      // tolerance.
      expect_outline(icon.kind, c.box, 1.0F, read_outline(icon.outline, c.x, c.y, c.u), 1e-3F);
    }
  }
  // The keyboard's outline starts at grid (3.3, 4.5).
  const auto keyboard = icon_path(IconKind::Keyboard, {10, 20, 36, 27}, 1.0F);
  ASSERT_TRUE(keyboard.path);
  // The rounded rectangle starts where its top left corner ends: left 1.5 plus radius 1.8 is 3.3,
  // and 10 + 3.3 · 1.5 = 14.95. Down, 20 + 4.5 · 1.5 = 26.75.
  EXPECT_NEAR(keyboard.path->points()[0].x, 14.95F, 1e-4F);
  EXPECT_NEAR(keyboard.path->points()[0].y, 26.75F, 1e-4F);
}

// The width is 1.5 times the scale, raised to 1 where that is less: 0.5 gives 0.75 and so 1. The
// last case shows that the scale decides and not the box: an 18 box has unit 1, yet a scale that
// is not a number gives 1 and not 1.5.
TEST(IconPaths, TheStrokeIsOneAndAHalfDipAndNeverBelowOnePixel) {
  const struct {
    float scale;
    float side;
    float width;
  } cases[] = {{1.0F, 18, 1.5F}, {1.5F, 27, 2.25F}, {2.0F, 36, 3.0F}, {0.5F, 9, 1.0F}, {0.25F, 9, 1.0F},
               {kNaN, 18, 1.0F}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(icon_path(IconKind::Bolt, {0, 0, c.side, c.side}, c.scale).stroke_width, c.width) << c.scale;
  }
  // And the painter strokes with it: the globe's equator at scale 2 is 3 pixels thick down a
  // column clear of the circle and the meridian.
  Pixmap target = *Pixmap::create(40, 40);
  // At unit 2 the equator runs along y = 18, so a stroke of 3 spans 16.5 to 19.5. Its outer rows
  // are half covered, which is why coverage is summed: 0.5 + 2 + 0.5. In column 8 the circle
  // passes near y 8 and 28, outside the rows 12 to 24.
  paint_icon(target, IconKind::Globe, {0, 0, 36, 36}, {0, 0, 0, 1}, 2.0F);
  EXPECT_NEAR(testdata::column_coverage(target, 8, 12, 24), 3.0, 0.1);
}

// The two sides are not treated alike. A width that is not a number refuses the icon, while such a
// height fell back to the width in the test above; so an infinite width with no valid height
// leaves an infinite unit, and nothing is drawn. A width of -18 would make the unit -1.
TEST(IconPaths, ABoxWithoutAFiniteOrPositiveUnitDrawsNothing) {
  const Rect boxes[] = {{0, 0, kNaN, 18},   {kNaN, 0, 18, 18},  {0, kNaN, 18, 18}, {0, 0, kInf, kInf},
                        {0, 0, kInf, kNaN}, {4, 4, 0, 0},       {4, 4, 18, 0},     {4, 4, -18, 18}};
  for (const Rect& box : boxes) {
    SCOPED_TRACE(std::to_string(box.x) + " " + std::to_string(box.width) + " x " + std::to_string(box.height));
    // Both ways in are checked: the path must be absent, and the painter must cope with its
    // absence and leave the pixmap untouched.
    EXPECT_FALSE(icon_path(IconKind::Info, box, 1.0F).path);
    Pixmap target = *Pixmap::create(24, 24);
    paint_icon(target, IconKind::Info, box, {0, 0, 0, 1}, 1.0F);
    EXPECT_EQ(testdata::painted_pixels(target), 0U);
  }
  // One infinite side leaves the other as the shorter.
  const auto wide = icon_path(IconKind::Info, {0, 0, kInf, 18}, 1.0F);
  ASSERT_TRUE(wide.path);
  // The unit is 18 / 18 = 1, and the circle starts at its rightmost point, 9 + 6.8 = 15.8.
  EXPECT_EQ(wide.path->points()[0], (Point{15.8F, 9}));
}

// At scale 8 (unit 8, stroke 12) a dot's coverage is a disc 12 across: its area π·6², as wide as
// high, and nothing else lies within 10 pixels of it.
TEST(IconPaths, KeyDotsAndTheInfoDotAreDiscsOneStrokeAcross) {
  const struct {
    IconKind kind;
    // The dot's place on the grid, which the unit of 144 / 18 = 8 turns into pixels.
    float gx, gy;
  } dots[] = {{IconKind::Keyboard, 5, 8}, {IconKind::Keyboard, 9, 8}, {IconKind::Keyboard, 13, 8},
              {IconKind::Info, 9, 5.4F}};
  for (const auto& dot : dots) {
    Pixmap target = *Pixmap::create(160, 160);
    paint_icon(target, dot.kind, {0, 0, 144, 144}, {0, 0, 0, 1}, 8.0F);
    // Rounded rather than cut off, since 5.4 · 8 = 43.2 is not a whole pixel.
    const int cx = static_cast<int>(std::round(dot.gx * 8));
    const int cy = static_cast<int>(std::round(dot.gy * 8));
    const testdata::Coverage disc = testdata::coverage_in(target, cx - 10, cy - 10, cx + 10, cy + 10);
    SCOPED_TRACE(name_of(dot.kind) + " dot at " + std::to_string(dot.gx));
    // π·6², less what flattening the caps cuts off.
    EXPECT_NEAR(disc.area, 3.14159 * 36, 3);
    EXPECT_NEAR(disc.width, 12, 1.0);
    EXPECT_NEAR(disc.height, 12, 1.0);
    EXPECT_EQ(target.pixel(cx, cy).a, 255);
  }
}

TEST(IconPaths, GlobesMeridianPersonsShouldersAndTheDownloadCloudAreOpen) {
  const struct {
    IconKind kind;
    // A circle takes six verbs, a move, four conics and a close, so the globe's meridian and the
    // person's shoulders begin at verb 6. Each is a move and two cubics; the cloud is a move and
    // six.
    std::size_t first_verb;  // of the open subpath
    std::size_t verb_count;
    float gx, gy;  // on the segment a close would add, clear of every stroke
  } open[] = {{IconKind::Globe, 6, 3, -1, -1}, {IconKind::Person, 6, 3, 6, 16.2F},
              {IconKind::CloudDownload, 0, 7, 7, 11.6F}};
  for (const auto& o : open) {
    const IconDrawing drawing = icon_path(o.kind, {0, 0, 144, 144}, 8.0F);
    ASSERT_TRUE(drawing.path);
    const auto verbs = drawing.path->verbs();
    const std::size_t end = o.first_verb + o.verb_count;
    // Guards the indexing below, as a shorter path would be read past its end.
    ASSERT_GE(verbs.size(), end) << name_of(o.kind);
    EXPECT_EQ(verbs[o.first_verb], PathVerb::Move) << name_of(o.kind);
    // The subpath ends in a curve, and the path ends there or the next subpath opens.
    EXPECT_EQ(verbs[end - 1], PathVerb::Cubic) << name_of(o.kind);
    // The person's path has exactly 6 + 3 = 9 verbs, so there is no verb at the end index to read.
    // A stray close would make it longer and fail the check as not being a move.
    if (verbs.size() > end) {
      EXPECT_EQ(verbs[end], PathVerb::Move) << name_of(o.kind);
    }
    // A close would add no visible line there, so only the verbs can tell and the pixel check is
    // skipped.
    if (o.gx < 0) continue;  // the meridian ends where it began
    Pixmap target = *Pixmap::create(150, 150);
    paint_icon(target, o.kind, {0, 0, 144, 144}, {0, 0, 0, 1}, 8.0F);
    // A close would draw the person's base line along y 16.2 · 8 = 129.6, 12 pixels thick, so
    // pixel (48, 129) would be covered.
    EXPECT_EQ(target.pixel(static_cast<std::uint32_t>(o.gx * 8), static_cast<std::uint32_t>(o.gy * 8)).a, 0)
        << name_of(o.kind);
  }
}

}  // namespace
}  // namespace tavn::settings_paint
