// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <string>

#include "gfx/text_block.h"
#include "platform/window_system/window_focus.h"
#include "result_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;
using testdata::ResultPaneRecord;
using testdata::solid_picture;

// Paints result pane records into pixmaps and checks the pixels. The first tests find the text or
// image as whatever differs from the window colour, then compare its place and colour with numbers
// worked out by hand. The text tab is instead compared pixel for pixel with a direct call of the
// text pane's painter. The last tests paint into a second window's context, where an untouched
// image means that painting was refused. Focus is shared by the whole thread, so tests that set it
// on the pane clear it again after painting.
int distance(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class ResultPanePainting : public testdata::GeneratedFontStore {};

// The pane is 300 × 120 pixels at both scales, so the text stays centred on (150, 60) while its
// size and its 12 DIP margins grow with the DPI. The long text would need 120 × 6 = 720 DIP, far
// more than the 276 between the margins at 96 DPI.
TEST_F(ResultPanePainting, ThePreviewsErrorTextIsItsOwnRedCentredOnOneLine) {
  struct Case {
    const char* name;
    std::uint32_t dpi;
    std::string text;
    bool cut;  // wider than its box, so ended with an ellipsis
  };
  const Case cases[] = {
      {"short, 96 DPI", 96, "Preview unavailable", false},
      {"short, 144 DPI", 144, "Preview unavailable", false},
      {"long, 96 DPI", 96, std::string(120, 'x'), true},
      {"long, 144 DPI", 144, std::string(120, 'x'), true},
  };
  const Rgba8 error{202, 69, 62, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultPaneRecord record(store_, 300, 120);
    record.window.dpi = c.dpi;
    record.window.preview_error_text = c.text;
    const Pixmap pane = record.paint();
    const float s = batch_ocr_scale(c.dpi);
    const Rgba8 window = record.role_pixel(record.roles().window);
    const auto bounds = ink_bounds(pane, [&](Rgba8 p) { return p != window; });
    ASSERT_TRUE(bounds);
    // The most covered pixel of the text has the colour itself.
    int closest = 1000;
    // The right and bottom of the bounds are exclusive. The search starts at 1000, above the
    // largest possible distance of 3 × 255 = 765, so the first pixel always replaces it.
    for (std::uint32_t y = bounds->top; y < bounds->bottom; ++y) {
      for (std::uint32_t x = bounds->left; x < bounds->right; ++x) closest = std::min(closest, distance(pane.pixel(x, y), error));
    }
    EXPECT_LE(closest, 1);
    // Text that was cut ends where a whole letter and the ellipsis still fit, so its centre may
    // lie further off than that of text that fits.
    EXPECT_NEAR((bounds->left + bounds->right) / 2.0, 150.0, c.cut ? 12.0 * s : 1.5);
    // The generated Latin letters advance half an em, their ink a quarter em short of the last
    // advance: the text is 12 DIP when its ink is n × 6 − 3 DIP wide.
    if (!c.cut) EXPECT_NEAR(bounds->right - bounds->left, (c.text.size() * 6.0 - 3.0) * s, 1.5 * s);
    // The margins are 12 DIP on both sides: the ink stays within 12 to 288 at 96 DPI and within 18
    // to 282 at 144 DPI.
    EXPECT_GE(bounds->left, std::floor(12.0F * s));
    EXPECT_LE(bounds->right, std::ceil(300.0F - 12.0F * s));
    EXPECT_LE(bounds->bottom - bounds->top, 12.0F * s) << "one line of 12 DIP";
    EXPECT_NEAR((bounds->top + bounds->bottom) / 2.0, 60.0, 2.0 * s);
  }
}

TEST_F(ResultPanePainting, APreviewWithNothingToShowIsTheWindowColourAllOver) {
  for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
    SCOPED_TRACE(theme == ThemeMode::Dark ? "dark" : "light");
    ResultPaneRecord record(store_, 120, 80, theme);
    const Pixmap pane = record.paint();
    const Rgba8 window = record.role_pixel(record.roles().window);
    EXPECT_FALSE(ink_bounds(pane, [&](Rgba8 p) { return p != window; })) << "no border, no text";
    EXPECT_EQ(pane.pixel(0, 0), window);
  }
}

// The 100 × 50 picture grows by 4 to 400 × 200, the largest size that keeps its proportions. The
// 200 rows left over are split evenly, so the image covers rows 100 to 299.
TEST_F(ResultPanePainting, APreviewImageIsFittedAndCentredOverTheWindowColour) {
  ResultPaneRecord record(store_, 400, 400);
  record.window.preview_image = solid_picture(100, 50, Rgba8{255, 0, 0, 255});
  record.window.preview_error_text = "shown only without an image";
  const Pixmap pane = record.paint();
  const Rgba8 window = record.role_pixel(record.roles().window);
  const auto image = ink_bounds(pane, [&](Rgba8 p) { return p != window; });
  ASSERT_TRUE(image);
  EXPECT_EQ(*image, (PixelRegion{0, 100, 400, 300}));
  EXPECT_EQ(pane.pixel(200, 200), (Rgba8{255, 0, 0, 255}));
  // Row 99 is the last one above the image, so an image placed one pixel too high would show here.
  EXPECT_EQ(pane.pixel(200, 99), window);
}

// The text tab hands the record's text, scroll, selection, drag and the pane's focus to the text
// pane: each case changes one of them and must paint as the text pane does with it.
TEST_F(ResultPanePainting, TheTextTabIsTheTextPaneOfTheRecord) {
  struct Case {
    const char* name;
    ScrollPair scroll, max;
    bool select_all;
    bool focused;
    std::uint8_t drag;
  };
  const Case cases[] = {
      {"plain", {}, {}, false, false, kDraggingNoThumb},
      {"scrolled", {12, 30}, {40, 200}, false, false, kDraggingNoThumb},
      {"all selected", {}, {}, true, false, kDraggingNoThumb},
      {"focused", {}, {}, false, true, kDraggingNoThumb},
      {"vertical thumb dragged", {0, 30}, {0, 200}, false, false, kDraggingVerticalThumb},
      {"horizontal thumb dragged", {20, 0}, {40, 0}, false, false, kDraggingHorizontalThumb},
  };
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      const float s = batch_ocr_scale(dpi);
      ResultPaneRecord record(store_, 240, 120);
      BatchOcrWindow& window = record.window;
      window.dpi = dpi;
      window.result_tab = kBatchResultTextTab;
      // The layout is made at the same scale and size as the pane. The expected picture below uses
      // this very layout, so a difference can come only from what the pane passes on.
      window.result_layout = layout_text_block("first line of text\nsecond line\nthird", false, 240, 120, s, store_);
      window.result_scroll = c.scroll;
      window.result_scroll_max = c.max;
      window.select_all = c.select_all;
      window.result_drag = c.drag;
      window.preview_error_text = "not on the text tab";
      // The focus has to be on the pane while it paints, and is taken away afterwards so that the
      // next case starts without it.
      if (c.focused) (void)set_focus(record.pane);
      const Pixmap pane = record.paint();
      if (c.focused) (void)set_focus({});

      TextPaneState state;
      state.layout = window.result_layout;
      // These values come from the case and not from the window, so a field that the pane mixed up
      // or left out changes the picture.
      state.scroll_x = c.scroll.x;
      state.scroll_y = c.scroll.y;
      state.max_scroll_x = c.max.x;
      state.max_scroll_y = c.max.y;
      state.select_all = c.select_all;
      state.focused = c.focused;
      state.dragging_thumb = c.drag;
      Pixmap expected = *Pixmap::create(240, 120);
      paint_text_pane(expected, state, s, record.roles().window, record.colors, store_);
      // The whole pictures must be equal, which also proves that the preview's error text set
      // above was not drawn.
      EXPECT_TRUE(pane == expected);
    }
  }
}

TEST_F(ResultPanePainting, OnlyTheTextTabHasTheFocusBorder) {
  for (const std::uint8_t tab : {kBatchPreviewTab, kBatchResultTextTab}) {
    // A std::uint8_t would be printed as a character, so the tab is widened to an int for the
    // trace.
    SCOPED_TRACE(int{tab});
    ResultPaneRecord record(store_, 200, 100);
    record.window.result_tab = tab;
    (void)set_focus(record.pane);
    const Pixmap pane = record.paint();
    (void)set_focus({});
    const ToolRoles roles = record.roles();
    // The pixel is halfway down the left edge, where a border would run. The pane has the focus on
    // both tabs, so the tab alone decides between accent and window colour.
    EXPECT_EQ(pane.pixel(0, 50), record.role_pixel(tab == kBatchResultTextTab ? roles.accent : roles.window));
  }
}

// Lets the tests call paint_result_pane directly with records that lack something it needs, and
// tells them whether a single pixel was written.
class ResultPaneUnpainted : public testdata::GeneratedFontStore {
 protected:
  // What painting the record into another window's context leaves there.
  bool paints_anything(const BatchOcrWindow& window) {
    // The procedure answers 0 to everything and paints nothing itself, so words that are not zero
    // come from the pane's painting.
    const WindowHandle other = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
    EXPECT_TRUE(set_window_pos(other, ZPlace::Keep, 0, 0, 20, 20, 0));
    const DeviceContext dc = get_dc(other);
    paint_result_pane(window, dc);
    const WindowImage* image = device_context_image(dc);
    // The image belongs to the context, so it is searched before the context is released and the
    // window destroyed.
    const bool painted = std::any_of(image->words.begin(), image->words.end(), [](std::uint32_t w) { return w != 0; });
    release_dc(other, dc);
    (void)destroy_window(other);
    return painted;
  }
};

TEST_F(ResultPaneUnpainted, NothingIsPaintedWithoutAPaneFontsOrAPictureWideEnough) {
  ResultPaneRecord record(store_, 20, 20);
  EXPECT_TRUE(paints_anything(record.window)) << "the control case paints";

  // The pane's entry stays but holds no window. The old children are put back afterwards, so that
  // the next check can fail only for its own reason.
  auto children = std::exchange(record.window.children, {{kBatchResultPaneId, std::nullopt}});
  EXPECT_FALSE(paints_anything(record.window));
  record.window.children = std::move(children);

  auto fonts = std::exchange(record.window.fonts, nullptr);
  EXPECT_FALSE(paints_anything(record.window));
  record.window.fonts = std::move(fonts);

  // One pixel more than the widest pixmap, first with a row to paint and then with no height at
  // all.
  record.resize(static_cast<std::int32_t>(kMaxPixmapWidth) + 1, 1);
  EXPECT_FALSE(paints_anything(record.window));
  record.resize(static_cast<std::int32_t>(kMaxPixmapWidth) + 1, 0);
  EXPECT_FALSE(paints_anything(record.window));
}

// The expected colour goes through the same colour and role functions, fed with default settings,
// so the test follows a change of the defaults.
TEST_F(ResultPaneUnpainted, ARecordWithoutSettingsPaintsInTheDefaultColours) {
  ResultPaneRecord record(store_, 20, 20);
  record.window.context.reset();
  const Pixmap pane = record.paint();
  EXPECT_EQ(pane.pixel(10, 10), record.role_pixel(tool_roles(batch_ocr_colors(Settings{})).window));
}

}  // namespace
}  // namespace tavn
