// SPDX-License-Identifier: Apache-2.0
#include "window/frame_overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../layout/text_test_fonts.h"
#include "gfx/theme_palette.h"
#include "layout/text_fitting.h"
#include "paint/primitives.h"
#include "settings_window_fixture.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::PageLayout;
using settings_layout::Rect;

// The tests refer to these colours by entry number through tool_color, so what they check is which
// entry is used, not its value.
ToolWindowColors palette(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
}

// Brings a palette colour to the bytes of a fully covered pixel; the colour's own alpha is ignored
// and set to 255.
Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

Rgba8 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

// The largest difference in any one channel, not the sum: {196, 43, 28} against {195, 44, 28} is
// 1. A limit of 1 therefore allows every channel to be off by one from rounding.
int distance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(int{a.r} - int{b.r}), std::abs(int{a.g} - int{b.g}), std::abs(int{a.b} - int{b.b}),
                   std::abs(int{a.a} - int{b.a})});
}

// What a new Pixmap holds, hence the value of a pixel that nothing was painted on.
constexpr Rgba8 kClear{0, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// The caption state word.

CaptionButtons hovering(CaptionButton button) {
  // The state is reached through the same mouse handler that window messages would use, not by
  // setting fields. A button without a hit code leaves the default state, nothing hovered or
  // pressed.
  CaptionButtons caption;
  if (const auto code = caption_hit_code(button)) (void)caption.on_nc_mouse_move(*code);
  return caption;
}

// Pressing also hovers, with no move needed first: the word for a pressed close button carries 02
// in both bytes.
CaptionButtons pressing(CaptionButton button) {
  CaptionButtons caption;
  if (const auto code = caption_hit_code(button)) (void)caption.on_nc_button_down(*code);
  return caption;
}

// Bit 0 is maximised and bit 8 inactive; bits 16 to 23 hold the hovered button and bits 24 to 31
// the pressed one. Buttons count 0 minimise, 1 maximise, 2 close, and 0xFF is none.
TEST(CaptionStateWord, PacksTheFlagsAndTheHoveredAndPressedButtons) {
  // Held on close with the pointer moved off it: pressed stays, hovered goes.
  CaptionButtons held_off = pressing(CaptionButton::close);
  (void)held_off.on_mouse_move(CaptionButton::none);
  struct Case {
    const char* what;
    bool maximized;
    bool inactive;
    CaptionButtons caption;
    std::uint32_t word;
  };
  // Since minimise is button 0, a zero byte is a real button: 0x00000001 means minimise hovered
  // and pressed in a maximised window, while an idle window needs 0xFFFF in the upper half.
  const Case cases[] = {
      {"nothing", false, false, CaptionButtons{}, 0xFFFF0000U},
      {"maximised", true, false, CaptionButtons{}, 0xFFFF0001U},
      {"inactive", false, true, CaptionButtons{}, 0xFFFF0100U},
      {"both", true, true, CaptionButtons{}, 0xFFFF0101U},
      {"minimise hovered", false, false, hovering(CaptionButton::minimize), 0xFF000000U},
      {"maximise hovered", false, false, hovering(CaptionButton::maximize), 0xFF010000U},
      {"close hovered", false, true, hovering(CaptionButton::close), 0xFF020100U},
      {"close pressed", false, false, pressing(CaptionButton::close), 0x02020000U},
      {"minimise pressed, maximised", true, false, pressing(CaptionButton::minimize), 0x00000001U},
      {"close held, pointer off it", false, false, held_off, 0x02FF0000U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(caption_state_word(c.maximized, c.inactive, c.caption), c.word);
  }

  // The overload for the whole state must agree with the three-argument one. Nothing here marks
  // the window inactive, so bit 8 stays clear and the word is 0xFF020001.
  SettingsWindowState state(testing::empty_fonts());
  state.maximized = true;
  state.caption = hovering(CaptionButton::close);
  EXPECT_EQ(caption_state_word(state), 0xFF020001U);
}

// ---------------------------------------------------------------------------------------------
// Caption buttons.

constexpr std::array kGlyphs = {settings_paint::CaptionGlyph::Minimize, settings_paint::CaptionGlyph::Maximize,
                                settings_paint::CaptionGlyph::Close};

// The buttons at the top right of a 1000 pixel wide client, 46 × 32 DIP each.
std::array<Rect, 3> caption_rects(float scale) {
  // Width and height are rounded first and the positions built from them, so the buttons meet
  // without gaps: at 1.5 they are 69 × 48 and start at 793, 862 and 931. The 60 pixel high test
  // frames hold either scale.
  const float w = std::round(46 * scale);
  const float h = std::round(32 * scale);
  return {Rect{1000 - 3 * w, 0, w, h}, Rect{1000 - 2 * w, 0, w, h}, Rect{1000 - w, 0, w, h}};
}

struct PixelAt {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

// A pixel the glyph covers fully when drawn alone, where its colour shows unmixed.
PixelAt solid_glyph_pixel(const Rect& button, settings_paint::CaptionGlyph glyph, bool restored, float scale) {
  // The glyph is drawn in opaque white on an empty pixmap, so a pixel's alpha is its coverage; the
  // first with 255, row by row, is taken. A partly covered pixel would mix glyph and fill and
  // match neither colour.
  Pixmap alone = Pixmap::create(1000, 60).value();
  settings_paint::draw_caption_glyph(alone, glyph, restored, button, {1, 1, 1, 1}, scale);
  for (auto y = static_cast<std::uint32_t>(button.y); y < button.bottom(); ++y) {
    for (auto x = static_cast<std::uint32_t>(button.x); x < button.right(); ++x) {
      if (alone.pixel(x, y).a == 255) return {x, y};
    }
  }
  // ASSERT macros need a function returning void, so the failure is recorded here and the caller
  // goes on with pixel (0, 0).
  ADD_FAILURE() << "the glyph covers no pixel fully";
  return {};
}

TEST(CaptionButtonPainting, FillTheHoveredButtonAndColourTheGlyphs) {
  const Rgba8 red = rgb(196, 43, 28);
  const Rgba8 deep_red = rgb(200, 60, 49);
  const Rgba8 white = rgb(255, 255, 255);
  // Colours by palette entry number; 0 stands for no fill.
  struct Case {
    const char* what;
    std::uint32_t word;
    std::array<int, 3> fill_entry;      // -1 none
    std::array<int, 3> glyph_entry;     // -1 white
    std::optional<Rgba8> close_fill{};  // the close button's own reds
  };
  // Entry 9 fills a hovered button, and entry 8 one that is hovered and pressed; a press alone
  // fills nothing. Close uses its own reds and a white glyph instead. With close pressed and
  // maximise hovered, maximise gets the plain hover fill, because the pressed button is another
  // one. Inactive only turns glyph entry 5 into 6.
  const Case cases[] = {
      {"nothing hovered", 0xFFFF0000U, {-1, -1, -1}, {5, 5, 5}},
      {"nothing hovered, inactive", 0xFFFF0100U, {-1, -1, -1}, {6, 6, 6}},
      {"close hovered", 0xFF020000U, {-1, -1, -1}, {5, 5, -1}, red},
      {"close hovered, inactive", 0xFF020100U, {-1, -1, -1}, {6, 6, -1}, red},
      {"close hovered and pressed", 0x02020000U, {-1, -1, -1}, {5, 5, -1}, deep_red},
      {"close pressed, pointer off it", 0x02FF0000U, {-1, -1, -1}, {5, 5, 5}},
      {"minimise hovered", 0xFF000000U, {9, -1, -1}, {5, 5, 5}},
      {"minimise hovered and pressed", 0x00000000U, {8, -1, -1}, {5, 5, 5}},
      {"maximise hovered, close pressed", 0x02010000U, {-1, 9, -1}, {5, 5, 5}},
      {"maximise hovered and pressed, inactive", 0x01010100U, {-1, 8, -1}, {6, 6, 6}},
  };
  for (const float scale : {1.0F, 1.5F}) {
    for (const bool dark : {false, true}) {
      const ToolWindowColors colours = palette(dark);
      PageLayout layout;
      layout.caption_buttons = caption_rects(scale);
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale) + (dark ? ", dark" : ", light"));
        // A fresh frame for each case, so that no fill from the case before can show through.
        Pixmap frame = Pixmap::create(1000, 60).value();
        paint_caption_buttons(frame, layout, c.word, scale, colours);
        for (std::size_t i = 0; i < 3; ++i) {
          SCOPED_TRACE("button " + std::to_string(i));
          const Rect& button = layout.caption_buttons[i];
          std::optional<Rgba8> fill;
          if (c.fill_entry[i] >= 0) fill = opaque(tool_color(colours, static_cast<std::size_t>(c.fill_entry[i])));
          // Button 2 is close. Its reds are fixed values, the same in the light and the dark
          // palette, and take the place of a palette entry.
          if (i == 2 && c.close_fill) fill = c.close_fill;
          // A corner of the button, away from the glyph.
          const auto x = static_cast<std::uint32_t>(button.x) + 1;
          const auto y = static_cast<std::uint32_t>(button.y) + 1;
          EXPECT_EQ(frame.pixel(x, y), fill.value_or(kClear));
          const Rgba8 glyph =
              c.glyph_entry[i] < 0 ? white : opaque(tool_color(colours, static_cast<std::size_t>(c.glyph_entry[i])));
          // None of the words in the table has the maximised bit set, so the glyph is looked up in
          // its unrestored form.
          const PixelAt on = solid_glyph_pixel(button, kGlyphs[i], false, scale);
          EXPECT_LE(distance(frame.pixel(on.x, on.y), glyph), 1);
        }
      }
    }
  }
}

// Compares whole frames. Both words have nothing hovered, so no fill is painted and three glyphs
// in entry 5 are all that the frame may contain.
TEST(CaptionButtonPainting, TheMaximisedBitDrawsTheRestoreGlyph) {
  const ToolWindowColors colours = palette(false);
  for (const float scale : {1.0F, 1.5F}) {
    SCOPED_TRACE(scale);
    PageLayout layout;
    layout.caption_buttons = caption_rects(scale);
    for (const bool maximized : {false, true}) {
      Pixmap frame = Pixmap::create(1000, 60).value();
      paint_caption_buttons(frame, layout, maximized ? 0xFFFF0001U : 0xFFFF0000U, scale, colours);
      Pixmap expected = Pixmap::create(1000, 60).value();
      for (std::size_t i = 0; i < 3; ++i) {
        // The flag goes to every glyph, as the painter is expected to do, not only to the middle
        // one.
        settings_paint::draw_caption_glyph(expected, kGlyphs[i], maximized, layout.caption_buttons[i],
                                           tool_color(colours, 5), scale);
      }
      EXPECT_TRUE(frame == expected) << (maximized ? "restore" : "maximise");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Focus ring.

TEST(FocusRingOutline, FollowsANavigationEntrysPillElseTheRectangle) {
  const std::vector<Rect> entries = {{10, 100, 336, 60}, {10, 160, 336, 60}};
  struct Case {
    const char* what;
    Rect focused;
    float scale;
    FocusRingOutline ring;
  };
  // The entry at scale 1 is inset by 10 and grown by 3, so x is 10 + 7 = 17, the width 336 - 14 =
  // 322 and the radius 9 + 3 = 12. Vertically the inset and the growth cancel out and the ring
  // keeps the entry's height. A plain box is only grown: at 1.25, px(3) = 4 turns 100 into 96 and
  // the radius is 10 + 4 = 14.
  const Case cases[] = {
      // Inset 15 and 5 (px(10), px(3)), radius px(9) = 14, grown by px(3) = 5, stroke px(2) = 3.
      {"an entry at 1.5", {10, 160, 336, 60}, 1.5F, {{20, 160, 316, 60}, 19, 3}},
      {"an entry at 1", {10, 100, 336, 60}, 1.0F, {{17, 100, 322, 60}, 12, 2}},
      // Three coordinates alike are not the entry.
      {"almost an entry", {10, 100, 336, 61}, 1.0F, {{7, 97, 342, 67}, 11, 2}},
      {"a tall box at 1.5: px(8) = 12", {100, 200, 120, 40}, 1.5F, {{95, 195, 130, 50}, 17, 3}},
      {"a short box: half its height", {100, 200, 120, 10}, 1.0F, {{97, 197, 126, 16}, 8, 2}},
      {"a box at 1.25", {100, 200, 120, 40}, 1.25F, {{96, 196, 128, 48}, 14, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(focus_ring_outline(entries, c.focused, c.scale), c.ring);
  }
  // The rectangle is the one that gets a pill above; it is the list of entries, not the shape,
  // that makes the difference.
  EXPECT_EQ(focus_ring_outline({}, entries[0], 1.0F), (FocusRingOutline{{7, 97, 342, 66}, 11, 2}))
      << "without entries every rectangle is plain";
}

TEST(FocusRing, IsStrokedInsideTheGrownRectangle) {
  const ToolWindowColors colours = palette(false);
  const Rgba8 accent = opaque(tool_color(colours, 0));
  // One pixel and whether the stroke must cover it. The probes sit on the straight sides, away
  // from the rounded corners, where coverage is all or nothing.
  struct Probe {
    std::uint32_t x;
    std::uint32_t y;
    bool inked;
  };
  struct Case {
    const char* what;
    Rect focused;
    float scale;
    std::vector<Probe> probes;
  };
  const std::vector<Rect> entries = {{10, 100, 336, 60}};
  // The probes come in pairs on both sides of an edge. The entry's stroke covers x 20 to 22 on the
  // left and ends with 335 on the right, so 19, 23 and 336 must stay empty.
  const Case cases[] = {
      // The ring of the entry at 1.5 spans x 20..336 and y 100..160 with a stroke of three pixels.
      {"an entry at 1.5",
       entries[0],
       1.5F,
       {{19, 130, false}, {20, 130, true}, {22, 130, true}, {23, 130, false}, {335, 130, true}, {336, 130, false},
        {178, 99, false}, {178, 100, true}, {178, 102, true}, {178, 103, false}, {178, 157, true},
        {178, 160, false}}},
      // Another box at 1: grown by 3 to x 97..223, stroke of 2.
      {"a box at 1",
       {100, 200, 120, 40},
       1.0F,
       {{96, 220, false}, {97, 220, true}, {98, 220, true}, {99, 220, false}, {222, 220, true}, {223, 220, false},
        {160, 197, true}, {160, 199, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pixmap frame = Pixmap::create(400, 260).value();
    paint_focus_ring(frame, entries, c.focused, c.scale, tool_color(colours, 0));
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
      if (p.inked) {
        EXPECT_LE(distance(frame.pixel(p.x, p.y), accent), 1);
      } else {
        // Exactly zero, with no tolerance: the outline lies on whole pixels, so not even a faint
        // edge may fall outside the stroke.
        EXPECT_EQ(frame.pixel(p.x, p.y).a, 0);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Recording badge.

constexpr Rect kViewport{224, 32, 776, 688};

// A page whose row 2 has its key box at the rectangle; row 1 is another shortcut row, and row 2
// has a switch too, so that the search must take the kind and the row.
PageLayout shortcut_layout(const Rect& key_box, bool rtl = false) {
  PageLayout layout;
  layout.body_rect = kViewport;
  layout.rtl = rtl;
  // Both decoys come before the wanted key box. Row 1's box is always inside the viewport, so a
  // search that settled for it would produce a badge even where the wanted one is scrolled away.
  // The switch shares the key box's height and y, and would show in x and width.
  layout.items = {HitItem{HitKind::ShortcutHit, 1, 0, {600, 100, 160, 30}},
                  HitItem{HitKind::SwitchHit, 2, 0, {240, key_box.y, 200, key_box.height}},
                  HitItem{HitKind::ShortcutHit, 2, 0, key_box}};
  return layout;
}

TEST(RecordingBadge, SitsAtTheKeyBoxsEndSizedToItsText) {
  // The store is empty on purpose: widths then follow the simple rule below and the expected
  // numbers can be worked out by hand.
  FontStore fonts = testing::empty_fonts();
  // Without fonts the text is 0.7 × size per ASCII character and 1.0 × size per other one.
  struct Case {
    const char* what;
    Rect key_box;
    std::string text;
    float scale;
    bool rtl;
    RecordingBadge badge;
  };
  // The badge sits at the trailing end: 600 + 160 - 96 = 664, or at x 600 from right to left. A
  // badge as wide as the key box has the same place in both directions. The text is then centred:
  // (120 - 108) / 2 = 6 gives 646, and (120 - 144) / 2 = -12 gives 628.
  const Case cases[] = {
      // 9 × 8.4 = 75.6, + 20 → 96; text at 664 + round(10.2); baseline 0.3 × 12 below the middle.
      {"nine letters", {600, 200, 160, 30}, "Recording", 1.0F, false, {{664, 200, 96, 30}, 12, 674, 218.6F}},
      {"right to left", {600, 200, 160, 30}, "Recording", 1.0F, true, {{600, 200, 96, 30}, 12, 610, 218.6F}},
      // 9 × 12 = 108 + 20 = 128 > 120: as wide as the key box, the margins shrunk evenly.
      {"wider than the box", {640, 200, 120, 30}, "请按下快捷键请按下", 1.0F, false,
       {{640, 200, 120, 30}, 12, 646, 218.6F}},
      {"wider, right to left", {640, 200, 120, 30}, "请按下快捷键请按下", 1.0F, true,
       {{640, 200, 120, 30}, 12, 646, 218.6F}},
      // The text alone, 144, is wider than the box: it overhangs both ends by 12.
      {"text wider than the box", {640, 200, 120, 30}, "请按下快捷键请按下快捷键", 1.0F, false,
       {{640, 200, 120, 30}, 12, 628, 218.6F}},
      // Font 18, margins 15: 5 × 12.6 = 63 + 30 = 93; text at 797 + 15.
      {"at 1.5", {650, 300, 240, 45}, "Press", 1.5F, false, {{797, 300, 93, 45}, 18, 812, 327.9F}},
      // 3 × 8.4 + 1 × 12 = 37.2 + 20 → 58 (ceil); offset round(10.4) = 10.
      {"mixed, rounded up", {600, 200, 160, 30}, "abc…", 1.0F, false, {{702, 200, 58, 30}, 12, 712, 218.6F}},
      // A box reaching just into the viewport at either end still gets its badge.
      {"box bottom at the viewport top", {600, 2, 160, 30}, "Recording", 1.0F, false,
       {{664, 2, 96, 30}, 12, 674, 20.6F}},
      {"box top at the viewport bottom", {600, 720, 160, 30}, "Recording", 1.0F, false,
       {{664, 720, 96, 30}, 12, 674, 738.6F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<RecordingBadge> badge =
        recording_badge(fonts, shortcut_layout(c.key_box, c.rtl), 2, c.text, c.scale);
    ASSERT_TRUE(badge.has_value());
    EXPECT_FLOAT_EQ(badge->box.x, c.badge.box.x);
    EXPECT_FLOAT_EQ(badge->box.y, c.badge.box.y);
    EXPECT_FLOAT_EQ(badge->box.width, c.badge.box.width);
    EXPECT_FLOAT_EQ(badge->box.height, c.badge.box.height);
    EXPECT_FLOAT_EQ(badge->font_size, c.badge.font_size);
    EXPECT_FLOAT_EQ(badge->text_x, c.badge.text_x);
    // The baseline adds a fraction of the font size to the middle of the box, as in 215 + 0.3 × 12
    // = 218.6, so it gets a wider tolerance than the other values.
    EXPECT_NEAR(badge->baseline, c.badge.baseline, 1e-3);
  }
}

TEST(RecordingBadge, NoneWithoutAKeyBoxOrWithTheBoxOutOfView) {
  FontStore fonts = testing::empty_fonts();
  const ToolWindowColors colours = palette(false);
  struct Case {
    const char* what;
    Rect key_box;
    std::uint64_t row;
  };
  // The viewport covers y 32 to 720. A box ending at 30 or starting at 721 is out, while the test
  // above keeps the ones that just touch at 32 and 720. Rows 0 and 9 have no item of the shortcut
  // kind.
  const Case cases[] = {
      {"scrolled above the viewport", {600, 0, 160, 30}, 2},
      {"scrolled below the viewport", {600, 721, 160, 30}, 2},
      {"a row without a key box", {600, 200, 160, 30}, 0},
      {"a row past the page", {600, 200, 160, 30}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PageLayout layout = shortcut_layout(c.key_box);
    EXPECT_EQ(recording_badge(fonts, layout, c.row, "Recording", 1.0F), std::nullopt);
    // At 800 pixels the frame is higher than the viewport, so a badge painted for the box at y 721
    // would land on it and be seen.
    Pixmap frame = Pixmap::create(1000, 800).value();
    paint_recording_badge(frame, fonts, layout, c.row, "Recording", 1.0F, colours);
    // The painter must do nothing at all when there is no badge, so every word is still zero.
    EXPECT_TRUE(std::ranges::all_of(frame.words(), [](std::uint32_t w) { return w == 0; }));
  }
}

// Uses real fonts, since the ink of the letters is measured. The geometry comes from
// recording_badge and is then looked for in what paint_recording_badge drew, so the two have to
// agree.
TEST(RecordingBadge, IsACardWithAnAccentOutlineAndTheTextCentredInIt) {
  FontStore& fonts = settings_layout::testing_fonts::debian_font_store();
  const ToolWindowColors colours = palette(false);
  const Rgba8 card = opaque(tool_color(colours, 3));
  const Rgba8 accent = opaque(tool_color(colours, 0));
  const std::string text = localized_text(ui_string_tables(UiLanguage::En), "item.key.recording");
  // Text without a width would leave nothing to measure below, so this stops the test early.
  ASSERT_GT(settings_layout::text_width(fonts, text, 18.0F, 0), 0.0F);
  for (const float scale : {1.0F, 1.5F}) {
    SCOPED_TRACE(scale);
    // 240 DIP leaves room for the text and its full margins, so the badge is not squeezed to the
    // width of the key box.
    const Rect key_box{500, 200, std::round(240 * scale), std::round(30 * scale)};
    const PageLayout layout = shortcut_layout(key_box);
    const RecordingBadge badge = recording_badge(fonts, layout, 2, text, scale).value();
    Pixmap frame = Pixmap::create(1000, 300).value();
    paint_recording_badge(frame, fonts, layout, 2, text, scale, colours);

    const auto left = static_cast<std::uint32_t>(badge.box.x);
    const auto right = static_cast<std::uint32_t>(badge.box.right());
    const auto top = static_cast<std::uint32_t>(badge.box.y);
    const auto bottom = static_cast<std::uint32_t>(badge.box.bottom());
    const auto middle = (top + bottom) / 2;
    // The outline on the straight sides, the card inside it, nothing outside.
    EXPECT_LE(distance(frame.pixel(left, middle), accent), 1);
    // The right and bottom edges are exclusive: the last painted column is right - 1, and right
    // itself must be clear.
    EXPECT_LE(distance(frame.pixel(right - 1, middle), accent), 1);
    EXPECT_LE(distance(frame.pixel((left + right) / 2, top), accent), 1);
    EXPECT_EQ(frame.pixel(left - 1, middle), kClear);
    EXPECT_EQ(frame.pixel(right, middle), kClear);
    const std::uint32_t stroke = static_cast<std::uint32_t>(std::round(1.5F * scale));
    // Two pixels past the stroke are clear of its softened inner edge and still short of the text,
    // so the exact card colour can be expected.
    EXPECT_EQ(frame.pixel(left + stroke + 2, middle), card);

    // The text's ink, inside the outline and clear of the rounded corners: as far from the left
    // as from the right, and from the top as from the bottom, within its side bearings.
    const auto corner = static_cast<std::uint32_t>(std::round(6 * scale));
    // The bounds start inside out, so the first ink pixel sets all four; if none is found, left
    // stays greater than right and the check after the loops reports it.
    std::uint32_t ink_left = right;
    std::uint32_t ink_right = left;
    std::uint32_t ink_top = bottom;
    std::uint32_t ink_bottom = top;
    for (std::uint32_t y = top + stroke; y < bottom - stroke; ++y) {
      for (std::uint32_t x = left + corner; x < right - corner; ++x) {
        // Whatever is not exactly the card colour counts as ink, softened letter edges included.
        // That is why the loops keep away from the outline and the corners.
        if (frame.pixel(x, y) == card) continue;
        ink_left = std::min(ink_left, x);
        // One past the ink pixel, to make an exclusive bound like the box's own right edge;
        // otherwise the right margin would come out one pixel too large.
        ink_right = std::max(ink_right, x + 1);
        ink_top = std::min(ink_top, y);
        ink_bottom = std::max(ink_bottom, y + 1);
      }
    }
    ASSERT_LT(ink_left, ink_right) << "no text";
    const float before = static_cast<float>(ink_left) - badge.box.x;
    const float after = badge.box.right() - static_cast<float>(ink_right);
    // The layout centres the text's advance width, not its ink, so the empty space beside the
    // first and last letters may shift the result by a few pixels.
    EXPECT_NEAR(before, after, 3.0F);
    // At scale 1 at least 10 - 2 = 8 pixels stay free before the ink, and at 1.5 at least 15 - 2 =
    // 13. Equal margins alone would also pass for text that fills the badge.
    EXPECT_GE(before, std::round(10 * scale) - 2.0F);
    const float above = static_cast<float>(ink_top) - badge.box.y;
    const float below = badge.box.bottom() - static_cast<float>(ink_bottom);
    EXPECT_NEAR(above, below, 1.5F);
  }
}

// ---------------------------------------------------------------------------------------------
// Through the frame.

settings_model::SettingsPage shortcut_page() {
  // The shortcut row is appended after the plain row of the page, which makes it row 1, the number
  // the frame test asks for.
  settings_model::SettingsPage page = testing::plain_page("input", "Input", 1);
  settings_model::PageRow row = testing::plain_row("input.shortcut", "Shortcut");
  // The row's kind is what makes the layout give it a key box; a plain row has none for the badge
  // to cover.
  row.kind = settings_model::row_kind::Shortcut{};
  page.rows.push_back(std::move(row));
  return page;
}

SettingsWindowState shortcut_frame_state() {
  SettingsWindowState state(testing::empty_fonts());
  state.palette = palette(false);
  state.page_models = {shortcut_page(), testing::plain_page("about", "About")};
  state.current_page = 0;
  state.client_width = 1000;
  state.client_height = 720;
  // Comes last because the layout is worked out from the pages and the client size set above; the
  // test reads its caption buttons and items.
  relayout(state);
  return state;
}

Rgba8 frame_pixel(const FrameImage& frame, std::uint32_t x, std::uint32_t y) {
  // The frame's bytes are blue, green, red, alpha.
  const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
  // Puts the bytes back into red, green, blue, alpha. In a frame 1000 pixels wide, pixel (1, 1)
  // starts at byte (1000 + 1) × 4 = 4004.
  return {frame.bytes[at + 2], frame.bytes[at + 1], frame.bytes[at], frame.bytes[at + 3]};
}

// Renders one state three times: plain, with both overlays, and with the overlays taken away
// again.
TEST(RenderFrameOverlays, AHoveredCloseButtonAndARecordingRowShowInTheFrame) {
  SettingsWindowState state = shortcut_frame_state();
  const FrameImage plain = render_frame(state).value();
  const Rect close = state.layout.caption_buttons[2];
  const auto cx = static_cast<std::uint32_t>(close.x) + 1;
  const auto cy = static_cast<std::uint32_t>(close.y) + 1;
  // The red must be absent from the plain frame, or finding it later would not prove that the
  // hover put it there.
  EXPECT_NE(frame_pixel(plain, cx, cy), rgb(196, 43, 28));

  state.caption = hovering(CaptionButton::close);
  // The row is named by its identifier; the renderer has to find its number on the current page
  // before a badge can be placed.
  state.recording_row = "input.shortcut";
  const FrameImage shown = render_frame(state).value();
  EXPECT_EQ(frame_pixel(shown, cx, cy), rgb(196, 43, 28));

  // The badge's size depends on its text, so the test takes it from the same string table and
  // scale as the state being rendered.
  const std::string text = localized_text(state_ui_tables(state), "item.key.recording");
  const std::optional<RecordingBadge> badge =
      recording_badge(state.text_system, state.layout, 1, text, state.scale);
  ASSERT_TRUE(badge.has_value());
  const auto left = static_cast<std::uint32_t>(badge->box.x);
  const auto middle = static_cast<std::uint32_t>(badge->box.y + badge->box.height / 2);
  EXPECT_LE(distance(frame_pixel(shown, left, middle), opaque(tool_color(state.palette, 0))), 1);
  // The plain frame differs at this pixel, so the accent seen there belongs to the badge and not
  // to the key box below it.
  EXPECT_NE(frame_pixel(plain, left, middle), frame_pixel(shown, left, middle));

  // A recorded row that the current page does not show draws no badge.
  state.caption = CaptionButtons{};
  state.recording_row = "voice.shortcut";
  // The whole frame equals the first one, so neither the hover nor the badge of the previous
  // render stays behind in the reused state.
  EXPECT_TRUE(render_frame(state).value() == plain);
}

}  // namespace
}  // namespace tavn::settings_window
