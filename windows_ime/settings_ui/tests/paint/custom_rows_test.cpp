// SPDX-License-Identifier: Apache-2.0
#include "paint/custom_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "custom_rows_fixture.h"

namespace tavn::settings_paint {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::PageLayout;
using settings_layout::px;
using settings_model::PageRow;
using settings_model::RowValue;
using testing::blank;
using testing::layout_of;
using testing::row_of;
using testing::changed_box;
using testing::opaque;
using testing::over;
using testing::pixel_is;
using testing::strongest_ink;

// ---- Notices ----

struct NoticeCase {
  float scale;
  std::size_t lines;
};

class NoticeBlock : public ::testing::TestWithParam<NoticeCase> {};

// The block hangs from 10 s above the row's bottom, one 20 s line per text line (at least one)
// plus 12 s; the bar runs down its left side and the dot marks the first line only when there is one.
TEST_P(NoticeBlock, HasItsHeightBarAndADotOnlyWithLines) {
  // With one line at scale 1 the row's bottom is 60, so the block covers y 50 to 82. With three
  // lines at scale 1.5 it starts at 45 and is 3 × 30 + 18 = 108 high.
  const auto [scale, line_count] = GetParam();
  testing::EmptyFonts fonts;
  const ToolWindowColors palette = testing::window_palette(false);
  const Rect row{20, 20, 300, 40};
  const PageLayout layout = layout_of({row});
  const PageRow notice = row_of(kinds::Notice{std::vector<std::string>(line_count, "line"), 3});
  Pixmap target = blank(360, 200);
  paint_row_kind_body(target, fonts.fonts, notice, 0, nullptr, layout, scale, palette);

  const Color tone = error_tone(false);
  const Rgba8 fill = opaque(blend(card(palette), 0.9F, tone, 0.1F));
  const float top = row.bottom() - px(10, scale);
  const float height = static_cast<float>(std::max<std::size_t>(line_count, 1)) * px(20, scale) + px(12, scale);
  // x = 170 is the middle of the row, clear of the bar, the dot and the corners. The four probes
  // pin both edges to the pixel: first and last rows inside, then the rows just outside, which
  // must stay transparent.
  EXPECT_TRUE(pixel_is(target, 170, top, fill));
  EXPECT_TRUE(pixel_is(target, 170, top + height - 1, fill));
  EXPECT_TRUE(pixel_is(target, 170, top + height, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 170, top - 1, Rgba8{}, 0));
  // The bar: 3 s wide, 6 s in from the block's top and bottom.
  EXPECT_TRUE(pixel_is(target, row.x, top + px(6, scale), opaque(tone), 0));
  // The last pixel of the bar in both directions. At scale 1 with one line the bar covers x 20 to
  // 22 and y 56 to 75, and the next two probes check that the fill resumes right beside and right
  // below it.
  EXPECT_TRUE(pixel_is(target, row.x + px(3, scale) - 1, top + height - px(6, scale) - 1, opaque(tone), 0));
  EXPECT_TRUE(pixel_is(target, row.x + px(3, scale), top + height / 2, fill));
  EXPECT_TRUE(pixel_is(target, row.x + 1, top + height - px(6, scale), fill));

  // The baseline is half the 12-unit padding plus three quarters of a line below the top: 50 + 6 +
  // 15 = 71 at scale 1. The dot's centre is then at (38, 66.5), and without lines the same point
  // must show plain fill.
  const float baseline = top + px(12, scale) / 2 + 0.75F * px(20, scale);
  const float dot_x = row.x + px(14, scale) + px(4, scale);
  const float dot_y = baseline - px(4.5F, scale);
  EXPECT_TRUE(pixel_is(target, dot_x, dot_y, line_count > 0 ? opaque(tone) : fill));
}

// Zero lines are tried at both scales because the height then comes from the one-line minimum and
// not from the count.
INSTANTIATE_TEST_SUITE_P(Lines, NoticeBlock,
                         ::testing::Values(NoticeCase{1.0F, 0}, NoticeCase{1.5F, 0}, NoticeCase{1.0F, 1},
                                           NoticeCase{1.5F, 3}));

TEST(NoticeTone, PicksTheBarsColourByTheToneByte) {
  testing::EmptyFonts fonts;
  const ToolWindowColors palette = testing::window_palette(true);
  // Tones 0, 2 and 3 have colours of their own. 1 and the unlisted 9 both give the accent, so an
  // unknown byte still draws a visible bar.
  const struct {
    std::uint8_t tone;
    Color colour;
  } cases[] = {
      {0, secondary_text(palette)}, {2, warning_tone(true)}, {3, error_tone(true)},
      {1, accent(palette)},         {9, accent(palette)},
  };
  for (const auto& c : cases) {
    Pixmap target = blank(200, 120);
    paint_row_kind_body(target, fonts.fonts, row_of(kinds::Notice{{"a"}, c.tone}), 0, nullptr,
                        layout_of({Rect{10, 10, 150, 30}}), 1.0F, palette);
    // The block runs from y 30 to 62 and its bar from 36 to 56 at x 10 to 12, so this probe lies
    // well inside the bar.
    EXPECT_TRUE(pixel_is(target, 11, 50, opaque(c.colour), 0)) << int(c.tone);
  }
}

// ---- Progress ----

TEST(ProgressRow, FillsFromTheLeftAtLeastSixUnitsAndNeverPastTheTrack) {
  testing::EmptyFonts fonts;
  const ToolWindowColors palette = testing::window_palette(false);
  const Rect row{20, 20, 300, 40};
  const Rgba8 fill = opaque(accent(palette));
  const Rgba8 bare = opaque(track(palette));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The track spans x 20 to 320. A fraction of 0.001 would fill 0.3 pixels and is raised to 6,
  // ending at 26, so 24 is filled and 27 is bare. One half ends at 170. Zero, negative and NaN
  // fractions leave the track empty instead of getting the minimum, and 1.5 looks like 1.
  const struct {
    float fraction;
    float x;
    bool filled;
  } cases[] = {
      {0.001F, 21, true},  {0.001F, 24, true},  {0.001F, 27, false}, {0.0F, 22, false}, {-1.0F, 22, false},
      {nan, 22, false},    {0.5F, 168, true},   {0.5F, 172, false},  {1.5F, 316, true}, {1.0F, 316, true},
  };
  for (const auto& c : cases) {
    Pixmap target = blank(360, 120);
    paint_row_kind_body(target, fonts.fonts, row_of(kinds::Progress{"", c.fraction}), 0, nullptr, layout_of({row}),
                        1.0F, palette);
    // The track: 6 s high, its top 10 s above the row's bottom.
    EXPECT_TRUE(pixel_is(target, c.x, 53, c.filled ? fill : bare)) << c.fraction << " at " << c.x;
    EXPECT_TRUE(pixel_is(target, c.x, 56, Rgba8{}, 0));
  }
}

// ---- Tags ----

TEST(TagRow, PillAndTextColoursFollowTheTagKind) {
  FontStore& fonts = testing::debian_fonts();
  const ToolWindowColors palette = testing::window_palette(false);
  // At three times the size the strokes are thick enough for some pixels to take the full ink
  // colour, which the strongest_ink comparison below relies on.
  const float scale = 3.0F;
  const struct {
    std::uint64_t kind;
    Color pill;
    Color ink;
  } cases[] = {
      {1, field(palette), text(palette)},
      {2, strong_accent_tint(palette), text(palette)},
      {3, accent(palette), on_accent(palette)},
      {0, window_background(palette), secondary_text(palette)},
      {7, window_background(palette), secondary_text(palette)},
  };
  for (const auto& c : cases) {
    const Rect row{10, 10, 900, 120};
    Pixmap target = blank(940, 240);
    paint_row_kind_body(target, fonts, row_of(kinds::TagList{{{"Tag", c.kind}}, ""}), 0, nullptr, layout_of({row}),
                        scale, palette);
    // The pill is the text's width plus 9 units of padding on both sides, rounded up to a whole
    // pixel. The test has to repeat this sum to find the pill's middle and its round ends.
    const float width = std::ceil(settings_layout::text_width(fonts, "Tag", px(11, scale), 0) + 2 * px(9, scale));
    const Rect pill{row.x, row.bottom() - px(6, scale), width, px(22, scale)};
    // Three pixels below the pill's top is above the letters, so this reads the pill's own colour.
    EXPECT_TRUE(pixel_is(target, pill.x + width / 2, pill.y + 3, opaque(c.pill))) << c.kind;
    // Clear of the round ends, where the pill gives way to nothing.
    const Rect inside{pill.x + pill.height / 2, pill.y + 2, pill.width - pill.height, pill.height - 4};
    EXPECT_LE(testing::distance(strongest_ink(target, inside, opaque(c.pill)), opaque(c.ink)), 3) << c.kind;
  }
}

TEST(TagRow, PillsFollowOneAnotherSixUnitsApartBelowTheRow) {
  testing::EmptyFonts fonts;
  const ToolWindowColors palette = testing::window_palette(false);
  const Rect row{10, 10, 300, 30};
  Pixmap target = blank(340, 100);
  paint_row_kind_body(target, fonts.fonts, row_of(kinds::TagList{{{"ab", 3}, {"cd", 1}}, ""}), 0, nullptr,
                      layout_of({row}), 1.0F, palette);
  // Without fonts "ab" measures 0.7 × 11 per letter: 15.4 + 2 × 9, rounded up to 34.
  const float top = row.bottom() - 6;
  // The first pill covers x 10 to 44 and y 34 to 56, the second starts at 50. The probes hit the
  // middle of the first, the middle of the gap at 47, the middle of the second at 67, and the
  // first pixel row below. Without glyphs the middles show plain pill colour.
  EXPECT_TRUE(pixel_is(target, 10 + 17, top + 11, opaque(accent(palette))));
  EXPECT_TRUE(pixel_is(target, 10 + 34 + 3, top + 11, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(target, 10 + 34 + 6 + 17, top + 11, opaque(field(palette))));
  EXPECT_TRUE(pixel_is(target, 10 + 17, top + 22, Rgba8{}, 0));
}

TEST(TagRow, TheStatusEndsFiftySixUnitsBeforeTheRowsRightEdge) {
  FontStore& fonts = testing::debian_fonts();
  const ToolWindowColors palette = testing::window_palette(false);
  for (const float scale : {1.0F, 2.0F}) {
    const Rect row{10, 10, 400, px(30, scale)};
    Pixmap target = blank(440, 200);
    // The tag list is empty, so the status is the only ink on the target and ink_box measures just
    // that.
    paint_row_kind_body(target, fonts, row_of(kinds::TagList{{}, "Saved"}), 0, nullptr, layout_of({row}), scale,
                        palette);
    const auto ink = testing::ink_box(target);
    ASSERT_TRUE(ink) << scale;
    // At scale 1 the text has to end at 410 - 56 = 354. It may stop up to 3 units short, since the
    // last letter's ink need not reach the end of its advance.
    const float end = row.right() - px(56, scale);
    EXPECT_LE(ink->right(), end + 1) << scale;
    EXPECT_GE(ink->right(), end - 3 * scale) << scale;
    EXPECT_LE(ink->bottom(), row.y + px(24, scale) + 1) << scale;
  }
}

// ---- Key rows ----

TEST(KeyRows, ToggleKeysAreEmphasisedOnlyWhenOnAndEnabled) {
  FontStore& fonts = testing::debian_fonts();
  const ToolWindowColors palette = testing::window_palette(false);
  const PageLayout layout = layout_of({Rect{10, 10, 300, 30}});
  // An absent value reaches the painter as a null pointer, which is how a row without a value is
  // passed.
  auto paint = [&](settings_model::RowKind kind, std::optional<RowValue> value, bool enabled) {
    PageRow row = row_of(std::move(kind));
    row.enabled = enabled;
    Pixmap target = blank(320, 50);
    paint_row_kind_body(target, fonts, row, 0, value ? &*value : nullptr, layout, 1.0F, palette);
    return target;
  };
  const std::vector<std::string> keys{"Ctrl", "Space"};
  // Plain key caps have no on or off state and always take the emphasised look, so they serve as
  // the reference for a toggle that is on.
  const Pixmap caps = paint(kinds::KeyCaps{keys}, std::nullopt, true);
  const Pixmap on = paint(kinds::ToggleKeys{keys}, RowValue::toggle(true), true);
  const Pixmap off = paint(kinds::ToggleKeys{keys}, RowValue::toggle(false), true);
  const Pixmap missing = paint(kinds::ToggleKeys{keys}, std::nullopt, true);
  const Pixmap other_kind = paint(kinds::ToggleKeys{keys}, RowValue::choice(1), true);
  const Pixmap disabled = paint(kinds::ToggleKeys{keys}, RowValue::toggle(true), false);
  // Without this check, a painter that drew nothing at all would satisfy the equalities below.
  EXPECT_TRUE(changed_box(caps, blank(320, 50)));
  EXPECT_EQ(on, caps);
  EXPECT_NE(off, on);
  // A missing value and a value of another kind both count as off, and a disabled row looks off
  // even when its toggle is on. The comparisons are of whole pictures, so no difference of a
  // single pixel is allowed.
  EXPECT_EQ(missing, off);
  EXPECT_EQ(other_kind, off);
  EXPECT_EQ(disabled, off);
}

// ---- Text blocks ----

TEST(TextBlockBox, SitsTenUnitsAboveTheRowsBottomWithTheBlocksHeight) {
  FontStore& fonts = testing::debian_fonts();
  const ToolWindowColors palette = testing::window_palette(false);
  for (const float scale : {1.0F, 1.5F}) {
    PageLayout layout = layout_of({Rect{20, 20, 300, px(40, scale)}});
    // The layout is built by hand so that its height is known exactly, without depending on how
    // the text would be wrapped.
    settings_layout::TextBlockLayout block;
    block.lines.push_back({"Hello", px(10, scale), px(8, scale), px(40, scale), px(20, scale), false});
    block.height = px(60, scale);
    block.width = px(300, scale);
    block.font_size = px(13, scale);
    block.scale = scale;
    PageRow row = row_of(kinds::TextBlock{{"Hello"}, false});
    const Pixmap before = blank(360, 260);
    Pixmap drawn = before;
    // The first pass has no block for row 0 and must leave the target untouched. The second pass
    // paints onto the same target, so the changed box afterwards belongs to the block alone.
    paint_row_kind_body(drawn, fonts, row, 0, nullptr, layout, scale, palette);
    EXPECT_EQ(drawn, before) << "no block laid out, nothing drawn";
    layout.row_blocks[0] = block;
    paint_row_kind_body(drawn, fonts, row, 0, nullptr, layout, scale, palette);
    const auto box = changed_box(drawn, before);
    ASSERT_TRUE(box);
    // At scale 1 the block covers y 50 to 110, at 1.5 it covers 65 to 155. The bounds allow one
    // pixel for soft edges.
    const float top = 20 + px(40, scale) - px(10, scale);
    EXPECT_GE(box->y, top - 1) << scale;
    EXPECT_LE(box->bottom(), top + block.height + 1) << scale;
    EXPECT_GE(box->x, 19.0F);
    EXPECT_LE(box->right(), 321.0F);
  }
}

// ---- Drop zone ----

class DropZone : public ::testing::Test {
 protected:
  static constexpr float kScale = 1.5F;
  // In these fixed coordinates the row ends at y 320 and the target covers x 30 to 410 and y 30 to
  // 194. The positions are not scaled, so just the painter's own measures change with kScale.
  const Rect row_{20, 20, 400, 300};
  const Rect drop_{30, 30, 380, 164};
  testing::EmptyFonts fonts_;

  PageLayout layout(bool drag) const {
    PageLayout l = layout_of({row_});
    l.pinned_item = settings_layout::HitItem{settings_layout::HitKind::SideButtonHit, 0, 0, drop_};
    l.file_drag_over = drag;
    return l;
  }
  // Label and caption are empty by default. Tests that measure text subtract such a picture from
  // one with text, which leaves the text's ink alone.
  Pixmap paint(bool drag, bool dark, FontStore& fonts, std::string label = "", std::string sub = "") {
    PageRow row = row_of(kinds::ButtonBar{}, "offline.tools");
    row.label = std::move(label);
    row.sub = std::move(sub);
    Pixmap target = blank(440, 340);
    EXPECT_TRUE(paint_custom_row(target, fonts, row, 0, layout(drag), kScale, testing::window_palette(dark)));
    return target;
  }
};

TEST_F(DropZone, LookAtRestAndWhileFilesAreDraggedOver) {
  // The theme affects only the fill at rest, 0.06 in light and 0.13 in dark. While files are
  // dragged both themes share one look. The outline is a whole number of pixels in these cases: 2
  // and 3 at scale 1.5, 1 and 2 at scale 1.
  const struct {
    bool dark, drag;
    DropTargetLook look;
  } cases[] = {
      {false, false, {0.06F, 0.54F, 2}},
      {true, false, {0.13F, 0.54F, 2}},
      {false, true, {0.2F, 1.0F, 3}},
      {true, true, {0.2F, 1.0F, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drop_target_look(c.dark, c.drag, kScale), c.look) << c.dark << c.drag;
  }
  EXPECT_EQ(drop_target_look(false, false, 1.0F).outline_width, 1.0F);
  EXPECT_EQ(drop_target_look(false, true, 1.0F).outline_width, 2.0F);
}

TEST_F(DropZone, TheTargetsFillAndDashedOutlineBrightenWhileDragged) {
  for (const bool dark : {false, true}) {
    const ToolWindowColors palette = testing::window_palette(dark);
    const Rgba8 card_pixel = opaque(card(palette));
    for (const bool drag : {false, true}) {
      const Pixmap target = paint(drag, dark, fonts_.fonts);
      const DropTargetLook look = drop_target_look(dark, drag, kScale);
      // This point is inside the target and away from its outline. The expected colour is the fill
      // over the card, because the zone paints its own card, unlike the avatar rows.
      EXPECT_TRUE(pixel_is(target, drop_.x + 20, drop_.y + 120, over(accent(palette), look.fill_alpha, card_pixel)))
          << dark << drag;
      // The dashes start at the end of the top left corner (11 px): 6 on, 5 off at this scale; the
      // row above the target's top edge lies wholly under the stroke.
      EXPECT_TRUE(pixel_is(target, drop_.x + 11 + 2, drop_.y - 1, over(accent(palette), look.outline_alpha, card_pixel)))
          << dark << drag;
      // One dash and gap take 11 pixels. Offset 2 is in the first dash, 8 in the gap and 13 in the
      // second dash. The row y = 29 lies outside the target's fill, so the gap shows the bare card
      // and the dashes blend straight over it.
      EXPECT_TRUE(pixel_is(target, drop_.x + 11 + 8, drop_.y - 1, card_pixel)) << dark << drag;
      EXPECT_TRUE(pixel_is(target, drop_.x + 11 + 13, drop_.y - 1, over(accent(palette), look.outline_alpha, card_pixel)))
          << dark << drag;
    }
  }
}

// The shell clears the flag when the drag moves elsewhere: the zone is then exactly at rest, and the
// drag never changes anything beyond the target's outline.
TEST_F(DropZone, ADragElsewhereChangesNothing) {
  const Pixmap rest = paint(false, false, fonts_.fonts);
  const Pixmap dragged_then_left = paint(false, false, fonts_.fonts);
  EXPECT_EQ(dragged_then_left, rest);
  const auto changed = changed_box(paint(true, false, fonts_.fonts), rest);
  ASSERT_TRUE(changed);
  // The widest outline is 3 pixels and straddles the edge, so it reaches 1.5 pixels out. Rounded
  // to whole pixels that is the margin of 2 allowed on all four sides.
  EXPECT_GE(changed->x, drop_.x - 2);
  EXPECT_GE(changed->y, drop_.y - 2);
  EXPECT_LE(changed->right(), drop_.right() + 2);
  EXPECT_LE(changed->bottom(), drop_.bottom() + 2);
}

TEST_F(DropZone, IsNotDrawnWithoutItsTargetNorForAnotherRow) {
  const ToolWindowColors palette = testing::window_palette(false);
  PageLayout without = layout(true);
  without.pinned_item.reset();
  Pixmap target = blank(440, 340);
  // Both conditions are needed: the first call has the right id but no target, the second has a
  // target but another id. Each returns false, and the shared target must still be blank at the
  // end.
  EXPECT_FALSE(paint_custom_row(target, fonts_.fonts, row_of(kinds::ButtonBar{}, "offline.tools"), 0, without,
                                 kScale, palette));
  EXPECT_FALSE(paint_custom_row(target, fonts_.fonts, row_of(kinds::ButtonBar{}, "offline.other"), 0, layout(true),
                                 kScale, palette));
  EXPECT_EQ(target, blank(440, 340));
}

TEST_F(DropZone, AMongolianLabelStandsVerticallyAndALatinOneLies) {
  FontStore& fonts = testing::debian_fonts();
  const Pixmap plain = paint(false, false, fonts);
  const struct {
    const char* label;
    bool vertical;
  } cases[] = {{"\u182E\u1823\u1829\u182D\u1823\u182F \u182E\u1823\u1829\u182D\u1823\u182F", true},
               {"Drop files here", false}};
  for (const auto& c : cases) {
    const auto ink = changed_box(paint(false, false, fonts, c.label), plain, 8);
    ASSERT_TRUE(ink) << c.label;
    // The direction is judged from the shape of the ink: a vertical line of text is taller than it
    // is wide, a horizontal one is wider than tall.
    EXPECT_EQ(ink->height > ink->width, c.vertical) << c.label << " " << ink->width << "x" << ink->height;
    // Centred on the target, about 80 s below its top.
    const float middle = drop_.y + px(80, kScale);
    EXPECT_LE(std::fabs(ink->y + ink->height / 2 - middle), px(6, kScale)) << c.label;
    EXPECT_LE(std::fabs(ink->x + ink->width / 2 - (drop_.x + drop_.width / 2)), px(6, kScale)) << c.label;
  }
}

TEST_F(DropZone, TheCaptionSitsBetweenTheTargetAndTheRowsBottom) {
  FontStore& fonts = testing::debian_fonts();
  const Pixmap plain = paint(false, false, fonts);
  const auto ink = changed_box(paint(false, false, fonts, "", "Images and PDF files"), plain, 8);
  ASSERT_TRUE(ink);
  // The space below the target runs from y 194 to 320, so the caption's middle should be within 6
  // pixels of 257. It starts 4 units in from the target's left edge, at x 36.
  EXPECT_GE(ink->y, drop_.bottom());
  EXPECT_LE(std::fabs(ink->y + ink->height / 2 - (drop_.bottom() + row_.bottom()) / 2), px(4, kScale));
  EXPECT_LE(std::fabs(ink->x - (drop_.x + px(4, kScale))), 2.0F);
}

// ---- Sync banner ----

// The points at which each subpath starts.
std::vector<Point> subpath_starts(const Path& path) {
  std::vector<Point> starts;
  std::size_t at = 0;
  for (const PathVerb verb : path.verbs()) {
    if (verb == PathVerb::Move) starts.push_back(path.points()[at]);
    // Move and Line use one point, Quad two, Cubic three and Close none, so the index stays in
    // step with the verbs. After Move, Line, Cubic the next subpath starts at point 1 + 1 + 3 = 5.
    // The start is read before the index moves on.
    at += verb == PathVerb::Move || verb == PathVerb::Line ? 1 : verb == PathVerb::Quad ? 2 : verb == PathVerb::Cubic ? 3 : 0;
  }
  return starts;
}

TEST(SyncBanner, TheUnitIsTheScaleOrTheWidthOver280WhicheverIsLess) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The outline is 1.2 times the unit but at least 1: a width of 140 gives a unit of 0.5 and would
  // give an outline of 0.6, so 1 is used. A NaN width falls back to the scale, 1.5, and must not
  // spread into the shapes.
  const struct {
    float width, scale, unit, outline;
  } cases[] = {
      {280, 1, 1, 1.2F}, {560, 2, 2, 2.4F}, {560, 1, 1, 1.2F}, {280, 2, 1, 1.2F}, {140, 1, 0.5F, 1.0F},
      {nan, 1.5F, 1.5F, 1.8F},
  };
  for (const auto& c : cases) {
    const SyncBannerShapes shapes = sync_banner_shapes(Rect{0, 0, c.width, 90}, c.scale);
    EXPECT_FLOAT_EQ(shapes.unit, c.unit) << c.width << " " << c.scale;
    EXPECT_FLOAT_EQ(shapes.outline_width, c.outline) << c.width << " " << c.scale;
  }
}

TEST(SyncBanner, ShapesLieOnTheGridAroundTheBannersCentre) {
  for (const auto& [width, scale] : {std::pair{280.0F, 1.0F}, std::pair{560.0F, 2.0F}}) {
    const Rect banner{10, 20, width, 90};
    const SyncBannerShapes shapes = sync_banner_shapes(banner, scale);
    const float u = width / 280;
    const float cx = 10 + width / 2;
    const float cy = 65;
    // Turns a place on the banner's grid into pixels. (-26, -24) becomes (124, 41) at width 280
    // and (238, 17) at width 560. The banner's height is 90 in both cases, so the centre stays at
    // y 65.
    auto at = [&](float a, float b) { return Point{cx + a * u, cy + b * u}; };
    ASSERT_TRUE(shapes.bodies && shapes.monitor_base && shapes.outlines);
    EXPECT_EQ(subpath_starts(*shapes.bodies), (std::vector<Point>{at(-103.5F, -19), at(-26, -24), at(91.5F, -21.5F)}));
    EXPECT_EQ(subpath_starts(*shapes.monitor_base), (std::vector<Point>{at(-29, 8), at(-5, 16), at(-7.8F, 21.5F)}));
    const std::vector<Point> outline_starts = subpath_starts(*shapes.outlines);
    // The outlines begin the three devices at the same points as the filled bodies, so that stroke
    // and fill coincide. The starts are compared in order, which means that reordering the
    // subpaths breaks this test even if the picture stays the same.
    EXPECT_EQ(outline_starts, (std::vector<Point>{at(-103.5F, -19), at(-100, -16), at(-101, 15.5F), at(-26, -24),
                                                  at(91.5F, -21.5F), at(98, 17.5F), at(-58, -6), at(-52, -6),
                                                  at(52, -6), at(58, -6)}));
    EXPECT_EQ(shapes.outlines->points().back(), at(58, 6));
    // The chevrons and the short lines stay open; only the three device outlines close.
    const auto verbs = shapes.outlines->verbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), PathVerb::Close), 3);
    // The chin's first corner.
    const auto base = shapes.monitor_base->points();
    // These indices depend on the order of points in the first subpath of the base: the corner
    // begins at point 3 and ends at point 5, 3 units further in and 1.3 lower.
    EXPECT_EQ(base[3], at(29, 14.7F));
    EXPECT_EQ(base[5], at(26, 16));
  }
}

TEST(SyncBanner, DevicesAreFilledAndTheMonitorsBaseIsInTheLineColour) {
  const ToolWindowColors palette = testing::window_palette(false);
  Pixmap target = blank(860, 290);
  // The width of 840 over 280 equals the scale of 3, so one unit is 3 pixels around the centre
  // (430, 145). The probes below are grid places times 3.
  paint_sync_banner(target, Rect{10, 10, 840, 270}, 3.0F, palette);
  const float cx = 430;
  const float cy = 145;
  const Rgba8 device = opaque(blend(window_background(palette), 0.82F, text(palette), 0.18F));
  const Rgba8 line = opaque(blend(window_background(palette), 0.25F, text(palette), 0.75F));
  EXPECT_TRUE(pixel_is(target, cx - 97 * 3, cy, device));
  EXPECT_TRUE(pixel_is(target, cx, cy - 8 * 3, device));
  EXPECT_TRUE(pixel_is(target, cx + 103 * 3, cy, device));
  EXPECT_TRUE(pixel_is(target, cx, cy + 12 * 3, line));
  EXPECT_TRUE(pixel_is(target, cx, cy + 19 * 3, line));
  // The bar is at 17.5 units below the centre, 52.5 pixels, so pixel row 52 lies in the middle of
  // its stroke.
  EXPECT_TRUE(pixel_is(target, cx + 103 * 3, cy + 52, line)) << "the tablet's home bar";
  EXPECT_TRUE(pixel_is(target, cx - 29 * 3, cy, line)) << "the monitor's outline";
  // Above the monitor nothing is painted. The device colours are mixed from the window background,
  // but the banner does not fill that background itself.
  EXPECT_TRUE(pixel_is(target, cx, cy - 30 * 3, Rgba8{}, 0));
}

// ---- Avatars ----

TEST(StatusAvatar, ADiscAtTheRowsStartEdgeWithItsGlyph) {
  const ToolWindowColors palette = testing::window_palette(false);
  const Rect row{20, 20, 400, 64};
  const struct {
    const char* id;
    bool rtl;
    Color tone;
  } cases[] = {
      {"account.summary", false, accent(palette)},
      {"account.summary", true, accent(palette)},
      {"offline.status", false, secondary_text(palette)},
      {"offline.status", true, secondary_text(palette)},
  };
  testing::EmptyFonts fonts;
  for (const auto& c : cases) {
    PageLayout layout = layout_of({row});
    layout.rtl = c.rtl;
    Pixmap target = blank(440, 100);
    ASSERT_TRUE(paint_custom_row(target, fonts.fonts, row_of(kinds::Note{}, c.id), 0, layout, 1.0F, palette));
    // The disc is 48 wide and centred in the 64-high row, from y 28 to 76. Right to left it moves
    // to the row's other end, x 372, and the end it left must stay empty.
    const float disc_x = c.rtl ? row.right() - 48 : row.x;
    const Rgba8 disc = opaque(mix(card(palette), c.tone, 0.12F));
    EXPECT_TRUE(pixel_is(target, disc_x + 5, 52, disc)) << c.id << c.rtl;
    // One pixel inside the disc's top edge, while the probe at y 27 is one outside. Together with
    // the probe near the side they stay clear of the glyph in the middle.
    EXPECT_TRUE(pixel_is(target, disc_x + 24, 29, disc)) << c.id << c.rtl;
    EXPECT_TRUE(pixel_is(target, c.rtl ? row.x + 5 : row.right() - 5, 52, Rgba8{}, 0)) << c.id << c.rtl;
    EXPECT_TRUE(pixel_is(target, disc_x + 24, 27, Rgba8{}, 0)) << c.id << c.rtl;
  }
}

TEST(StatusAvatar, TheAccountsPersonHasAHeadAndShouldersInTheAccent) {
  const ToolWindowColors palette = testing::window_palette(true);
  testing::EmptyFonts fonts;
  for (const float scale : {1.0F, 2.0F}) {
    const Rect row{0, 0, 300, px(64, scale)};
    Pixmap target = blank(320, 140);
    ASSERT_TRUE(
        paint_custom_row(target, fonts.fonts, row_of(kinds::Note{}, "account.summary"), 0, layout_of({row}), scale,
                          palette));
    // The glyph box of 22 units is centred in the 48-unit disc, 13 in from its edges at scale 1.
    // The box is divided into 18 parts, about 1.22 pixels each, and the probes are given in those
    // parts.
    const float inset = (px(48, scale) - px(22, scale)) / 2;
    const float x = inset;
    const float y = (row.height - px(48, scale)) / 2 + inset;
    const float unit = px(22, scale) / 18;
    const Rgba8 ink = opaque(accent(palette));
    const Rgba8 disc = opaque(mix(card(palette), accent(palette), 0.12F));
    EXPECT_TRUE(pixel_is(target, x + 9 * unit, y + 5.6F * unit, ink)) << scale;
    EXPECT_TRUE(pixel_is(target, x + 9 * unit, y + 14 * unit, ink)) << scale;
    // Beside the head and below the shoulders the disc must show through, so a glyph that merely
    // filled its box would fail here.
    EXPECT_TRUE(pixel_is(target, x + 3 * unit, y + 6 * unit, disc)) << scale;
    EXPECT_TRUE(pixel_is(target, x + 9 * unit, y + 17 * unit, disc)) << scale;
  }
}

// ---- Field buttons ----

class FieldButton : public ::testing::Test {
 protected:
  const Rect button_{100, 20, 80, 30};
  // A button of zero width stands for button_. A null caption leaves the layout without text and
  // uses the empty fonts, while an empty string still takes the path with real fonts and a text
  // entry.
  Pixmap paint(std::string_view id, bool rtl, bool row_enabled = true, bool button_enabled = true,
               float scale = 1.0F, const char* caption = nullptr, Rect button = {}) {
    if (button.width == 0) button = button_;
    kinds::TextFieldButton kind{"Send", settings_model::RowAction(settings_model::RowActionKind::SendSmsCode), button_enabled, {}};
    PageRow row = row_of(std::move(kind), id);
    row.enabled = row_enabled;
    PageLayout layout = layout_of({Rect{20, 10, 300, 60 * scale}});
    layout.rtl = rtl;
    if (caption != nullptr) {
      const float size = px(12, scale);
      // The baseline lies 0.35 of the font size below the button's middle, which puts the letters
      // roughly at the centre: for the default button at size 12 it is 35 + 4.2 = 39.2.
      layout.row_details[0].push_back({caption, 0, button.y + button.height / 2 + 0.35F * size, size, 0, 0});
    }
    Pixmap target = blank(static_cast<std::uint32_t>(button.right() + 20), static_cast<std::uint32_t>(button.bottom() + 20));
    paint_field_button(target, row, 0, button, layout, scale, testing::window_palette(false),
                       caption != nullptr ? testing::debian_fonts() : fonts_.fonts);
    return target;
  }
  testing::EmptyFonts fonts_;
};

TEST_F(FieldButton, TheSignInCodeButtonIsDividedOffAtItsStartEdge) {
  const ToolWindowColors palette = testing::window_palette(false);
  const Rgba8 edge = opaque(border(palette));
  const Pixmap ltr = paint("ux.txt.login_code", false);
  // The divider is one pixel wide and inset by 6 at the top and bottom, so in a button from y 20
  // to 50 it covers 26 to 43. The pixel beside it is transparent, as this button has no card of
  // its own.
  EXPECT_TRUE(pixel_is(ltr, 100, 35, edge, 0));
  EXPECT_TRUE(pixel_is(ltr, 100, 26, edge, 0));
  EXPECT_TRUE(pixel_is(ltr, 100, 43, edge, 0));
  EXPECT_TRUE(pixel_is(ltr, 100, 25, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(ltr, 100, 44, Rgba8{}, 0));
  EXPECT_TRUE(pixel_is(ltr, 101, 35, Rgba8{}, 0));
  const Pixmap rtl = paint("ux.txt.login_code", true);
  // Right to left the start edge is the right one, and the button's last column is 100 + 80 - 1 =
  // 179.
  EXPECT_TRUE(pixel_is(rtl, 179, 35, edge, 0));
  EXPECT_TRUE(pixel_is(rtl, 100, 35, Rgba8{}, 0));
}

TEST_F(FieldButton, OtherButtonsAreABorderedCard) {
  const ToolWindowColors palette = testing::window_palette(false);
  const Pixmap target = paint("ux.txt.other", false);
  // The probes on three sides find the border, and those one pixel further in at 101 and 21 find
  // the card, which fixes the border's width at one pixel.
  EXPECT_TRUE(pixel_is(target, 100, 35, opaque(border(palette))));
  EXPECT_TRUE(pixel_is(target, 179, 35, opaque(border(palette))));
  EXPECT_TRUE(pixel_is(target, 140, 20, opaque(border(palette))));
  EXPECT_TRUE(pixel_is(target, 101, 35, opaque(card(palette))));
  EXPECT_TRUE(pixel_is(target, 140, 21, opaque(card(palette))));
  EXPECT_TRUE(pixel_is(target, 140, 35, opaque(card(palette))));
}

TEST_F(FieldButton, CaptionColoursFollowTheRowAndTheButton) {
  const ToolWindowColors palette = testing::window_palette(false);
  const float scale = 3.0F;
  const Rect button{30, 30, 300, 100};
  // Disabling either the row or the button is enough to turn the caption secondary. The last field
  // is what lies behind the letters, transparent for the sign-in code and the card for others, and
  // strongest_ink measures against it.
  const struct {
    std::string_view id;
    bool row_enabled, button_enabled;
    Color ink;
    Rgba8 under;
  } cases[] = {
      {"ux.txt.login_code", true, true, accent(palette), {}},
      {"ux.txt.login_code", false, true, secondary_text(palette), {}},
      {"ux.txt.login_code", true, false, secondary_text(palette), {}},
      {"ux.txt.other", true, true, text(palette), opaque(card(palette))},
      {"ux.txt.other", false, true, secondary_text(palette), opaque(card(palette))},
      {"ux.txt.other", true, false, secondary_text(palette), opaque(card(palette))},
  };
  for (const auto& c : cases) {
    const Pixmap target = paint(c.id, false, c.row_enabled, c.button_enabled, scale, "Send", button);
    // Twenty pixels are cut off on all sides, so the divider, the border and the corners cannot be
    // mistaken for the caption's ink.
    const float clear = px(6, scale) + 2;
    const Rect inside{button.x + clear, button.y + clear, button.width - 2 * clear, button.height - 2 * clear};
    EXPECT_LE(testing::distance(strongest_ink(target, inside, c.under), opaque(c.ink)), 3)
        << c.id << c.row_enabled << c.button_enabled;
  }
}

TEST_F(FieldButton, ACaptionIsCentredButKeepsEightUnitsFromTheLeftEdge) {
  const Rect button{30, 30, 200, 60};
  // The empty caption gives the same button with the same fonts, so the differences found below
  // come from the letters alone.
  const Pixmap empty = paint("ux.txt.other", false, true, true, 2.0F, "", button);
  const Pixmap narrow = paint("ux.txt.other", false, true, true, 2.0F, "Go", button);
  const auto centred = changed_box(narrow, empty);
  ASSERT_TRUE(centred);
  EXPECT_LE(std::fabs(centred->x + centred->width / 2 - (button.x + button.width / 2)), 3.0F);
  const Pixmap wide = paint("ux.txt.other", false, true, true, 2.0F, "A caption far wider than its button", button);
  const auto pinned = changed_box(wide, empty);
  ASSERT_TRUE(pinned);
  // Centring would start a text wider than the button left of its edge, so it is held at 30 + 16 =
  // 46 instead. The range of 45 to 50 allows for soft edges and the space before the first letter.
  EXPECT_GE(pinned->x, button.x + px(8, 2.0F) - 1);
  EXPECT_LE(pinned->x, button.x + px(8, 2.0F) + 4);
}

}  // namespace
}  // namespace tavn::settings_paint
