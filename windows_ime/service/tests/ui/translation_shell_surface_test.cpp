// SPDX-License-Identifier: Apache-2.0
// The translation window's surface, painted from real layouts at 96 and 144 DPI with the probe
// colours: which regions each mode fills, the corner of the segment box, the status colour, the
// input's scroll thumb and focus ring, and the title's side.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/tool_labels.h"
#include "translation_shell_fixture.h"

namespace tavn {
namespace {

using testdata::blended;
using testdata::count_exact;
using testdata::opaque;

// Calls the surface painter directly instead of painting the whole window, so no control covers
// the regions that are probed. The picture has exactly the layout's size, which lets layout
// coordinates serve as pixel positions.
class TranslationSurface : public testdata::TranslationLayoutTest {
 protected:
  Pixmap paint(const TranslationLayout& layout, const SurfacePaintState& state = {}, bool dark = false) {
    Pixmap picture = *Pixmap::create(static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height));
    paint_translation_surface(picture, layout, state, testdata::probe_colors(dark), store_);
    return picture;
  }
  // Light probe colours, also for tests that paint dark. Colours that differ between the modes
  // have to be picked by the test itself.
  const ToolWindowColors colors_ = testdata::probe_colors();
};

// Layout coordinates are signed and pixel() takes unsigned ones. A negative value would wrap to a
// huge one, so callers pass positions inside the picture.
Rgba8 at(const Pixmap& p, std::int32_t x, std::int32_t y) {
  return p.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// Paints one layout twice, as translate and as AI mode, so a difference in the pictures comes from
// the mode and not from moved rectangles.
TEST_F(TranslationSurface, EachModeFillsItsOwnRegionsAndSegmentCorner) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    const TranslationLayout translate = lay_out({}, dpi);
    // With an empty panel the AI half below would pass without showing anything.
    ASSERT_GT(translate.recents_panel.w, 0);
    // The same regions offered in AI mode: the painter itself leaves the recents side out.
    TranslationLayout ai = translate;
    ai.ai_mode = true;
    // The cast gives both pointers one type, which the braced list needs, as ai itself is not
    // const.
    for (const TranslationLayout* layout : {&translate, static_cast<const TranslationLayout*>(&ai)}) {
      SCOPED_TRACE(std::to_string(dpi) + (layout->ai_mode ? " ai" : " translate"));
      const Pixmap picture = paint(*layout);
      const TranslationRect& panel = layout->recents_panel;
      const TranslationRect& title = layout->recents_title;
      if (layout->ai_mode) {
        // Given no rectangle, the count covers the whole picture. That works because each probed
        // region has a probe colour of its own.
        EXPECT_EQ(count_exact(picture, opaque(colors_.surface_alt)), 0U);
        EXPECT_EQ(count_exact(picture, opaque(colors_.separator)), 0U);
        EXPECT_EQ(count_exact(picture, opaque(colors_.text_muted), title.x, title.y, title.w, title.h), 0U);
      } else {
        // Near the panel's lower left corner, away from the title.
        EXPECT_EQ(at(picture, panel.x + 2, panel.y + panel.h - 3), opaque(colors_.surface_alt));
        for (const TranslationRect& d : {layout->divider, layout->side_divider}) {
          EXPECT_EQ(at(picture, d.x + d.w / 2, d.y + d.h / 2), opaque(colors_.separator));
        }
        EXPECT_GT(count_exact(picture, opaque(colors_.text_muted), title.x, title.y, title.w, title.h), 0U);
      }
      // The segment box alone on the surface, at the mode's corner radius.
      const TranslationRect& seg = layout->segment_box;
      Pixmap expected = *Pixmap::create(picture.width(), picture.height());
      // The surface goes down first because the rounded corners are blended with what lies beneath
      // them.
      fill_rect_path(expected, 0, 0, static_cast<float>(expected.width()), static_cast<float>(expected.height()),
                     colors_.surface);
      // 6 or 8 pixels at 96 DPI, 9 or 12 at 144. The radius is rounded to whole pixels, and an
      // unrounded one would change the corner pixels being compared.
      const float radius = std::round((layout->ai_mode ? 8.0F : 6.0F) * layout->scale);
      fill_rounded_rect(expected, static_cast<float>(seg.x), static_cast<float>(seg.y), static_cast<float>(seg.w),
                        static_cast<float>(seg.h), radius, colors_.hovered);
      EXPECT_TRUE(testdata::same_region(picture, expected, seg));
    }
  }
}

TEST_F(TranslationSurface, AnErrorStatusIsAmberInEitherMode) {
  // Set before laying out, since the status box exists only for a layout made with a status text.
  strings_.status = "The network cannot be reached";
  for (const std::uint32_t dpi : {96U, 144U}) {
    const TranslationLayout layout = lay_out({}, dpi);
    ASSERT_TRUE(layout.has_status);
    const TranslationRect& box = layout.status_box;
    for (const bool dark : {false, true}) {
      for (const bool error : {false, true}) {
        SCOPED_TRACE(std::to_string(dpi) + (dark ? " dark" : " light") + (error ? " error" : " plain"));
        SurfacePaintState state;
        state.status_is_error = error;
        const Pixmap picture = paint(layout, state, dark);
        const Rgba8 amber = opaque(dark ? kTranslationErrorDark : kTranslationErrorLight);
        // The muted colour comes from the light probe for dark pictures too, so this relies on the
        // probe using one text_muted in both modes.
        const std::size_t muted = count_exact(picture, opaque(colors_.text_muted), box.x, box.y, box.w, box.h);
        const std::size_t amber_pixels = count_exact(picture, amber, box.x, box.y, box.w, box.h);
        // Each picture must show one of the two colours and none of the other, so a status drawn
        // twice or left out fails as well.
        EXPECT_EQ(muted == 0, error);
        EXPECT_EQ(amber_pixels > 0, error);
      }
    }
  }
}

// The input's scroll position in lines: range is the furthest first line, visible the number of
// lines in view, and their sum the whole text. The name goes into the trace.
struct ThumbCase {
  const char* name;
  float range;
  float visible;
  float first;
  bool shown;
  bool at_end;  // else at the track's top
};

// A first line outside the range is held at the nearest end, so 400 of 100 sits at the bottom and
// -3 at the top, while one that is no number counts as the top. Too small a range, less than one
// visible line or an endless value gives no thumb.
TEST_F(TranslationSurface, InputThumbKeepsItsLengthAndEnds) {
  const ThumbCase cases[] = {
      {"first line", 100, 5, 0, true, false},
      {"last line", 100, 5, 100, true, true},
      {"past the end", 100, 5, 400, true, true},
      {"before the start", 100, 5, -3, true, false},
      {"half a line of range", 0.5F, 5, 0, false, false},
      {"no whole line visible", 100, 0.9F, 0, false, false},
      {"an endless range", std::numeric_limits<float>::infinity(), 5, 0, false, false},
      {"endless visible lines", 100, std::numeric_limits<float>::infinity(), 0, false, false},
      {"a first line that is no number", 100, 5, std::numeric_limits<float>::quiet_NaN(), true, false},
  };
  for (const std::uint32_t dpi : {96U, 144U}) {
    const TranslationLayout layout = lay_out({}, dpi);
    const TranslationRect& track = layout.input_scrollbar;
    for (const ThumbCase& c : cases) {
      SCOPED_TRACE(std::to_string(dpi) + " " + c.name);
      SurfacePaintState state;
      state.input_range = c.range;
      state.input_visible = c.visible;
      state.input_first_line = c.first;
      const std::optional<PixelBox> thumb = input_scroll_thumb(layout, state);
      // An ASSERT, so a thumb that is wrongly missing or present ends the test before its position
      // is used.
      ASSERT_EQ(thumb.has_value(), c.shown);
      if (!thumb) continue;
      const float h = static_cast<float>(track.h);
      // The share in view is 5 / 105, so a track of 105 pixels would give a thumb of 5. That is
      // hard to grab, and the least length of 20 pixels at 96 DPI, or 30 at 144, takes over.
      EXPECT_FLOAT_EQ(thumb->height, std::max(h * c.visible / (c.range + c.visible), std::round(20.0F * layout.scale)));
      // At the end the lower edges must meet, otherwise the upper ones. This shows that a
      // lengthened thumb still reaches the end of the track without running past it.
      EXPECT_FLOAT_EQ(c.at_end ? thumb->y + thumb->height : thumb->y,
                      static_cast<float>(c.at_end ? track.y + track.h : track.y));
      for (const bool dragged : {false, true}) {
        // The position worked out above is used for both passes, as dragging changes the thumb's
        // colour and not its place.
        state.input_thumb_dragged = dragged;
        const Pixmap picture = paint(layout, state);
        // The thumb is translucent and lies on the input box, whose fill is the hovered colour,
        // hence the blend with that one.
        EXPECT_TRUE(testdata::near(at(picture, track.x + track.w / 2, static_cast<std::int32_t>(thumb->y + thumb->height / 2)),
                                   blended(translation_thumb_colour(colors_, dragged), colors_.hovered)));
      }
    }
  }
}

TEST_F(TranslationSurface, InputThumbNeverOutgrowsItsTrack) {
  // A track shorter than the thumb's least length.
  TranslationLayout layout = lay_out({}, 96);
  // The least length at 96 DPI is 20 pixels, so the track's own 12 has to win.
  layout.input_scrollbar.h = 12;
  SurfacePaintState state;
  state.input_range = 100;
  state.input_visible = 5;
  const std::optional<PixelBox> thumb = input_scroll_thumb(layout, state);
  ASSERT_TRUE(thumb);
  EXPECT_FLOAT_EQ(thumb->height, static_cast<float>(layout.input_scrollbar.h));
}

// Checks both sides of the box, one pixel outside it and one inside, so a ring that is shifted,
// spills over or is too wide is noticed.
TEST_F(TranslationSurface, AFocusedInputIsRingedInTheAccent) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    const TranslationLayout layout = lay_out({}, dpi);
    const TranslationRect& box = layout.input_box;
    const std::int32_t middle = box.y + box.h / 2;
    // The ring is max(1.5 × scale, 1) wide, inside the box: whole pixels of it are the accent.
    const auto full_pixels = static_cast<std::int32_t>(std::floor(std::max(1.5F * layout.scale, 1.0F)));
    for (const bool focused : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (focused ? " focused" : " not focused"));
      SurfacePaintState state;
      state.input_focused = focused;
      const Pixmap picture = paint(layout, state);
      for (std::int32_t i = 0; i < full_pixels; ++i) {
        EXPECT_EQ(at(picture, box.x + i, middle), opaque(focused ? colors_.accent : colors_.hovered));
        EXPECT_EQ(at(picture, box.x + box.w - 1 - i, middle), opaque(focused ? colors_.accent : colors_.hovered));
      }
      // The ring grows inwards, so the pixel next to the box keeps the surface colour with or
      // without the focus.
      EXPECT_EQ(at(picture, box.x - 1, middle), opaque(colors_.surface));
      // Skips the pixel just after the whole ones, which the ring covers in part and which
      // therefore has a mixed colour.
      EXPECT_EQ(at(picture, box.x + full_pixels + 1, middle), opaque(colors_.hovered));
    }
  }
}

// Measures the gap between the title's ink and the edge where reading begins: the left one
// normally, the right one with the rtl flag.
TEST_F(TranslationSurface, TheTitleSitsAtTheReadingStart) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (rtl ? " rtl" : " ltr"));
      TranslationLayoutFlags flags;
      flags.rtl = rtl;
      const TranslationLayout layout = lay_out(flags, dpi);
      // Makes sure the flag reached the layout, since the painter takes the side from there.
      ASSERT_EQ(layout.rtl, rtl);
      const Pixmap picture = paint(layout);
      const TranslationRect& r = layout.title_text;
      // The search is limited to the title's rectangle, as other text in the same colour would
      // widen the bounds.
      const auto ink = testdata::ink_bounds(
          picture, [&](Rgba8 p) { return p == opaque(colors_.text); },
          {static_cast<std::uint32_t>(r.x), static_cast<std::uint32_t>(r.y), static_cast<std::uint32_t>(r.x + r.w),
           static_cast<std::uint32_t>(r.y + r.h)});
      ASSERT_TRUE(ink);
      // Generated glyphs ink from 0.05 em inside their advance.
      const float slack = 0.1F * 14.0F * layout.scale + 2.0F;
      if (rtl) {
        EXPECT_LE(static_cast<float>(r.x + r.w) - static_cast<float>(ink->right), slack);
      } else {
        EXPECT_LE(static_cast<float>(ink->left) - static_cast<float>(r.x), slack);
      }
    }
  }
}

TEST_F(TranslationSurface, TheBorderFramesTheWholeWindow) {
  const TranslationLayout layout = lay_out({}, 96);
  const Pixmap picture = paint(layout);
  // The middles of the left, right and bottom edges, clear of the corners. The last column and row
  // are width - 1 and height - 1, so a border drawn one pixel too far out would be missed there.
  for (const auto& [x, y] : {std::pair{0, layout.height / 2}, std::pair{layout.width - 1, layout.height / 2},
                             std::pair{layout.width / 2, layout.height - 1}}) {
    EXPECT_EQ(at(picture, x, y), opaque(colors_.border)) << x << "," << y;
  }
}

}  // namespace
}  // namespace tavn
