// SPDX-License-Identifier: Apache-2.0
// Where the confirmation dialog lies and how the window's frame draws it. The fonts have no files,
// so every width is the estimate: 0.7 × size per ASCII character, and a line is as tall as its
// size (ink from −0.8 to 0.2 of it).
#include "window/confirm_dialog_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "settings_window_fixture.h"
#include "window/confirm_dialog_paint.h"
#include "window/dialog_handlers.h"
#include "window/frame_overlays.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"
#include "window/toast.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;

ConfirmDialog dialog(std::string title, std::string body, std::string cancel = "Cancel", std::string confirm = "OK") {
  ConfirmDialog d;
  d.title = std::move(title);
  d.body = std::move(body);
  d.cancel_label = std::move(cancel);
  d.confirm_label = std::move(confirm);
  return d;
}

ConfirmDialogLayout lay_out(const ConfirmDialog& d, float width, float height, float scale = 1.0F, bool rtl = false) {
  FontStore fonts = testing::empty_fonts();
  return confirm_dialog_layout(d, width, height, scale, fonts, rtl);
}

TEST(ConfirmDialogLayout, TheCardAndItsButtons) {
  // pad 22, gap 8, buttons 32 high and at least 88 wide; title 18, gap 10, body 13.
  const ConfirmDialogLayout layout = lay_out(dialog("Remove?", "Gone."), 1000, 720);
  EXPECT_EQ(layout.dialog, (Rect{305, 291, 390, 22 + 18 + 10 + 13 + 24 + 32 + 20})) << "y: 290.5 rounds away from 0";
  EXPECT_EQ(layout.confirm_button, (Rect{585, 378, 88, 32}));
  EXPECT_EQ(layout.cancel_button, (Rect{489, 378, 88, 32}));
  ASSERT_EQ(layout.title_lines.size(), 1U);
  EXPECT_FLOAT_EQ(layout.title_lines[0].x, 327);
  EXPECT_FLOAT_EQ(layout.title_lines[0].y, 291 + 22 + 0.8F * 18);
  EXPECT_EQ(layout.title_lines[0].weight, 2);
  ASSERT_EQ(layout.body_lines.size(), 1U);
  EXPECT_FLOAT_EQ(layout.body_lines[0].y, 291 + 22 + 18 + 10 + 0.8F * 13);
  ASSERT_EQ(layout.cancel_lines.size(), 1U);
  EXPECT_FLOAT_EQ(layout.cancel_lines[0].x, 489) << "centred by the painter";
  EXPECT_FLOAT_EQ(layout.cancel_lines[0].y, 378 + (32 - 13) / 2.0F + 0.8F * 13);
}

TEST(ConfirmDialogLayout, Widths) {
  struct Case {
    const char* what;
    ConfirmDialog d;
    float client_width;
    float scale;
    float width;
    float cancel;
    float confirm;
  };
  const std::string keep = "Keep my settings as they are";  // 28 characters: 287 wide with its padding
  const std::string restore = "Restore everything now";     // 22: 233
  const Case cases[] = {
      {"short labels", dialog("T", "B"), 1000, 1, 390, 88, 88},
      {"a client 400 wide", dialog("T", "B"), 400, 1, 352, 88, 88},
      {"never below 240", dialog("T", "B"), 280, 1, 240, 88, 88},
      {"long labels widen the card", dialog("T", "B", keep, restore), 1000, 1, 572, 287, 233},
      {"and share what is left when it cannot", dialog("T", "B", keep, restore), 500, 1, 452, 200, 200},
      {"a long confirming label keeps Cancel whole", dialog("T", "B", "Cancel", restore), 1000, 1, 390, 88, 233},
      {"144 DPI", dialog("T", "B"), 1500, 1.5F, 585, 132, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ConfirmDialogLayout layout = lay_out(c.d, c.client_width, 720, c.scale);
    EXPECT_FLOAT_EQ(layout.dialog.width, c.width);
    EXPECT_FLOAT_EQ(layout.cancel_button.width, c.cancel);
    EXPECT_FLOAT_EQ(layout.confirm_button.width, c.confirm);
    EXPECT_FLOAT_EQ(layout.dialog.x, std::round((c.client_width - c.width) / 2));
  }
  // A label wider than its button wraps inside it.
  EXPECT_EQ(lay_out(dialog("T", "B", keep, restore), 500, 720).cancel_lines.size(), 2U);
}

TEST(ConfirmDialogLayout, EveryLengthAtScaleOneAndAHalf) {
  // pad R(33) = 33, gap 12, buttons 48 high and at least 132 wide; labels at R(19.5) = 20, the
  // title at 27; title gap 15, 36 above the buttons, 30 below; "Cancel" 6 × 0.7 × 20 + 48 = 132.
  const ConfirmDialogLayout layout = lay_out(dialog("T", "B"), 1500, 1080, 1.5F);
  const float height = 33 + 27 + 15 + 20 + 36 + 48 + 30;
  EXPECT_EQ(layout.dialog, (Rect{458, 436, 585, height})) << "457.5 and 435.5 round away from 0";
  EXPECT_EQ(layout.confirm_button, (Rect{458 + 585 - 33 - 132, 436 + height - 30 - 48, 132, 48}));
  EXPECT_EQ(layout.cancel_button, (Rect{458 + 585 - 33 - 132 - 12 - 132, 436 + height - 30 - 48, 132, 48}));
  ASSERT_EQ(layout.title_lines.size(), 1U);
  EXPECT_FLOAT_EQ(layout.title_lines[0].size, 27);
  EXPECT_FLOAT_EQ(layout.title_lines[0].x, 458 + 33);
  EXPECT_FLOAT_EQ(layout.title_lines[0].y, 436 + 33 + 0.8F * 27);
  ASSERT_EQ(layout.body_lines.size(), 1U);
  EXPECT_FLOAT_EQ(layout.body_lines[0].size, 20);
  EXPECT_FLOAT_EQ(layout.body_lines[0].y, 436 + 33 + 27 + 15 + 0.8F * 20);
  for (const auto* lines : {&layout.cancel_lines, &layout.confirm_lines}) {
    ASSERT_EQ(lines->size(), 1U);
    EXPECT_FLOAT_EQ(lines->front().size, 20);
    EXPECT_FLOAT_EQ(lines->front().y, layout.confirm_button.y + (48 - 20) / 2.0F + 0.8F * 20);
  }
  EXPECT_FLOAT_EQ(dialog_label_size(1.5F), 20);
}

TEST(ConfirmDialogLayout, AskedAgainItMeasuresNothingAndAnyChangedInputLaysOutAnew) {
  FontStore fonts = testing::empty_fonts();
  ConfirmDialog d = dialog("Remove?", "Gone.");
  const ConfirmDialogLayout first = confirm_dialog_layout(d, 1000, 720, 1, fonts, false);
  const std::uint64_t measured = settings_layout::text_width_calls_on_this_thread();
  d.hovered_button = kConfirmButton;
  d.focused_button = kCancelButton;
  const ConfirmDialogLayout again = confirm_dialog_layout(d, 1000, 720, 1, fonts, false);
  EXPECT_EQ(settings_layout::text_width_calls_on_this_thread(), measured) << "hover and focus move nothing";
  EXPECT_EQ(again.dialog, first.dialog);
  EXPECT_EQ(again.confirm_button, first.confirm_button);

  const auto body_lines = [&](std::string body) {
    d.body = std::move(body);
    return confirm_dialog_layout(d, 1000, 720, 1, fonts, false).body_lines.size();
  };
  EXPECT_EQ(body_lines(""), 0U);
  EXPECT_EQ(body_lines("Gone."), 1U);
  EXPECT_EQ(confirm_dialog_layout(d, 400, 720, 1, fonts, false).dialog.width, 352);
  EXPECT_EQ(confirm_dialog_layout(d, 1000, 720, 1, fonts, true).confirm_button.x, 1000 - (585 + 88));
  d.confirm_label = "Restore everything now";
  EXPECT_EQ(confirm_dialog_layout(d, 1000, 720, 1, fonts, false).confirm_button.width, 233);
}

TEST(ConfirmDialogLayout, HeightWithoutABodyAndInAShortClient) {
  const ConfirmDialogLayout bare = lay_out(dialog("Title", ""), 1000, 720);
  EXPECT_TRUE(bare.body_lines.empty());
  EXPECT_FLOAT_EQ(bare.dialog.height, 22 + 18 + 24 + 32 + 20) << "no gap under the title";

  std::string long_title;
  for (int i = 0; i < 40; ++i) long_title += "word ";
  const ConfirmDialogLayout tall = lay_out(dialog(long_title, "Body"), 1000, 100);
  EXPECT_GT(tall.dialog.height, 100);
  EXPECT_EQ(tall.dialog.y, 0) << "starts at the client's top";
}

TEST(ConfirmDialogLayout, RightToLeftMirrorsTheButtonsAndRightAlignsTheText) {
  const ConfirmDialog d = dialog("Remove?", "Gone.");
  const ConfirmDialogLayout ltr = lay_out(d, 1000, 720);
  const ConfirmDialogLayout rtl = lay_out(d, 1000, 720, 1, true);
  EXPECT_EQ(rtl.dialog, ltr.dialog);
  EXPECT_EQ(rtl.confirm_button, (Rect{1000 - (585 + 88), 378, 88, 32}));
  EXPECT_EQ(rtl.cancel_button, (Rect{1000 - (489 + 88), 378, 88, 32}));
  EXPECT_GT(rtl.cancel_button.x, rtl.confirm_button.x) << "Cancel on the right";
  ASSERT_EQ(rtl.title_lines.size(), 1U);
  EXPECT_FLOAT_EQ(rtl.title_lines[0].x, 305 + 390 - 22 - 7 * 0.7F * 18);
  EXPECT_FLOAT_EQ(rtl.cancel_lines[0].x, rtl.cancel_button.x);
}

TEST(ConfirmDialogLayout, ButtonHitsIncludeTheLeftAndTopEdgesOnly) {
  const ConfirmDialogLayout layout = lay_out(dialog("T", "B"), 1000, 720);
  const Rect& cancel = layout.cancel_button;
  const Rect& confirm = layout.confirm_button;
  struct Case {
    float x;
    float y;
    std::uint8_t button;
  };
  for (const Case c :
       {Case{cancel.x, cancel.y, kCancelButton}, Case{cancel.right() - 0.5F, cancel.bottom() - 0.5F, kCancelButton},
        Case{cancel.right(), cancel.y, kNoDialogButton}, Case{cancel.x, cancel.bottom(), kNoDialogButton},
        Case{confirm.x, confirm.y + 1, kConfirmButton}, Case{confirm.x - 1, confirm.y + 1, kNoDialogButton},
        Case{layout.dialog.x + 1, layout.dialog.y + 1, kNoDialogButton}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(dialog_button_at(layout, c.x, c.y), c.button);
  }
}

// The frame of a window state filled by hand, with a question open.
class DialogFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
    state_.page_models = testing::navigable_pages();
    state_.client_width = 1000;
    state_.client_height = 720;
    relayout(state_);
  }
  void open(bool danger, std::uint8_t focused = kCancelButton) {
    state_.confirm_dialog =
        make_confirm_dialog(ui_string_tables(UiLanguage::En), "Remove?", "Gone.", "ui.ok", danger, 1);
    state_.confirm_dialog->focused_button = focused;
  }
  const Pixmap& frame() {
    EXPECT_TRUE(render_frame(state_).has_value());
    return *state_.frame_pixmap;
  }
  ConfirmDialogLayout layout() { return state_dialog_layout(state_); }
  static Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }
  // Within one step per channel: darkened colours are rounded once more on the way into the frame.
  static ::testing::AssertionResult close_to(const Rgba8& got, const Rgba8& want) {
    const auto off = [](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) > 1; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || got.a != want.a) {
      return ::testing::AssertionFailure() << int{got.r} << "," << int{got.g} << "," << int{got.b} << " is not "
                                           << int{want.r} << "," << int{want.g} << "," << int{want.b};
    }
    return ::testing::AssertionSuccess();
  }
  static std::uint32_t at(float v) { return static_cast<std::uint32_t>(v); }
  // Half way down a button, dx from its left edge (negative: outside it).
  Rgba8 beside(const Rect& button, float dx) {
    return frame().pixel(at(button.x + dx), at(button.y + button.height / 2));
  }

  SettingsWindowState state_{testing::empty_fonts()};
};

TEST_F(DialogFrame, TheFocusRingIsRedOnlyAroundADangerousConfirmingButton) {
  const Color& accent = settings_paint::accent(state_.palette);
  const Color& card = settings_paint::card(state_.palette);
  struct Case {
    const char* what;
    bool danger;
    std::uint8_t focused;
    Color cancel_ring;
    Color confirm_ring;
  };
  const Case cases[] = {
      {"dangerous, Cancel focused", true, kCancelButton, accent, card},
      {"dangerous, confirming button focused", true, kConfirmButton, card, kDangerRed},
      {"sync, confirming button focused", false, kConfirmButton, card, accent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.danger, c.focused);
    const ConfirmDialogLayout l = layout();
    // The ring: 2 to 4 pixels outside the button, then the card's colour up to it.
    EXPECT_EQ(beside(l.cancel_button, -3), opaque(c.cancel_ring));
    EXPECT_EQ(beside(l.confirm_button, -3), opaque(c.confirm_ring));
    EXPECT_EQ(beside(l.confirm_button, -1), opaque(card));
  }
}

TEST_F(DialogFrame, ButtonFacesFollowHoverAndPress) {
  const ToolWindowColors& p = state_.palette;
  const Color accent = settings_paint::accent(p);
  const auto times = [](const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, 1}; };
  struct Case {
    const char* what;
    bool danger;
    std::uint8_t hovered;
    std::uint8_t pressed;
    Color cancel;
    Color confirm;
  };
  const Case cases[] = {
      {"at rest", false, kNoDialogButton, kNoDialogButton, settings_paint::card(p), accent},
      {"dangerous at rest", true, kNoDialogButton, kNoDialogButton, settings_paint::card(p), kDangerRed},
      {"Cancel hovered", false, kCancelButton, kNoDialogButton, settings_paint::field(p), accent},
      {"Cancel held", false, kCancelButton, kCancelButton, settings_paint::track(p), accent},
      {"Cancel held, the pointer away", false, kNoDialogButton, kCancelButton, settings_paint::card(p), accent},
      {"confirming button hovered", false, kConfirmButton, kNoDialogButton, settings_paint::card(p),
       times(accent, 0.88F)},
      {"confirming button held", true, kConfirmButton, kConfirmButton, settings_paint::card(p),
       times(kDangerRed, 0.78F)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.danger);
    state_.confirm_dialog->hovered_button = c.hovered;
    state_.confirm_dialog->pressed_button = c.pressed;
    const ConfirmDialogLayout l = layout();
    EXPECT_EQ(beside(l.cancel_button, 0), opaque(settings_paint::border(p))) << "Cancel's outline";
    EXPECT_EQ(beside(l.cancel_button, 3), opaque(c.cancel));
    EXPECT_TRUE(close_to(beside(l.confirm_button, 3), opaque(c.confirm)));
  }
}

TEST_F(DialogFrame, ThePageIsDimmedTheCaptionButtonsAreNotAndNothingStaysOnceClosed) {
  // The close button hovered: its red shows the caption buttons were painted over the dimming.
  (void)state_.caption.on_nc_mouse_move(kHtClose);
  const Pixmap plain = frame();
  open(true);
  const Pixmap dimmed = frame();
  const Rect close = state_.layout.caption_buttons[2];
  EXPECT_EQ(dimmed.pixel(at(close.x + 2), at(close.y + 2)), plain.pixel(at(close.x + 2), at(close.y + 2)));
  const Rgba8 before = plain.pixel(10, 700);
  const Rgba8 after = dimmed.pixel(10, 700);
  EXPECT_NEAR(after.r, before.r * 0.68, 1.0);
  EXPECT_NEAR(after.g, before.g * 0.68, 1.0);
  const Rect card = layout().dialog;
  EXPECT_EQ(dimmed.pixel(at(card.x + 6), at(card.y + card.height / 2)), opaque(settings_paint::card(state_.palette)));

  state_.confirm_dialog.reset();
  EXPECT_TRUE(frame() == plain);
}

// A white pixmap under the dialog alone: the dim layer's alpha read back far from the card, and
// the dangerous confirming button's face clear of its label.
TEST_F(DialogFrame, ProbesOfTheDimAndTheDangerousButton) {
  struct Dim {
    bool dark;
    std::uint8_t grey;
  };
  for (const Dim d : {Dim{true, 115}, Dim{false, 173}}) {
    SCOPED_TRACE(d.dark ? "dark, 0.55" : "light, 0.32");
    state_.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, d.dark), AppTheme::Minimal);
    open(true);
    auto white = Pixmap::create(1000, 720);
    ASSERT_TRUE(white.has_value());
    std::ranges::fill(white->words(), pack_pixel(Rgba8{255, 255, 255, 255}));
    paint_confirm_dialog(*white, *state_.confirm_dialog, state_.layout, caption_state_word(state_), state_.scale,
                         state_.palette, state_.text_system);
    // The rasterizer's blend rounds within one step of 255 × (1 − α).
    EXPECT_TRUE(close_to(white->pixel(10, 700), Rgba8{d.grey, d.grey, d.grey, 255}));
  }
  struct Face {
    const char* what;
    std::uint8_t hovered;
    std::uint8_t pressed;
    Rgba8 colour;
  };
  const Face faces[] = {
      {"at rest", kNoDialogButton, kNoDialogButton, {196, 43, 28, 255}},
      {"hovered", kConfirmButton, kNoDialogButton, {172, 38, 25, 255}},
      {"hovered and pressed", kConfirmButton, kConfirmButton, {153, 34, 22, 255}},
  };
  for (const Face& f : faces) {
    SCOPED_TRACE(f.what);
    open(true);
    state_.confirm_dialog->hovered_button = f.hovered;
    state_.confirm_dialog->pressed_button = f.pressed;
    const Color fill = confirm_button_fill(*state_.confirm_dialog, state_.palette);
    EXPECT_EQ(opaque(fill), f.colour) << "the face's colour";
    // The darkened faces go through the rasterizer's rounding once more.
    EXPECT_TRUE(close_to(beside(layout().confirm_button, 4), f.colour)) << "its pixel";
  }
}

TEST_F(DialogFrame, TheToastStaysBeneathTheDim) {
  state_.toast_text = "Saved";
  const ToastGeometry toast = toast_geometry(state_.toast_text, 0, state_.layout.body_rect, 720, 1, false);
  const std::uint32_t x = at(toast.box.x + 4);  // before the text, which starts 14 in
  const std::uint32_t y = at(toast.box.y + toast.box.height / 2);
  const Rgba8 shown = frame().pixel(x, y);
  EXPECT_EQ(shown, opaque(settings_paint::card(state_.palette))) << "the pill's face";
  open(false);
  const Rgba8 dimmed = frame().pixel(x, y);
  EXPECT_NEAR(dimmed.r, shown.r * 0.68, 1.0);
  EXPECT_NEAR(dimmed.b, shown.b * 0.68, 1.0);
}

TEST_F(DialogFrame, DarkModeDimsMore) {
  state_.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, true), AppTheme::Minimal);
  const Rgba8 before = frame().pixel(10, 700);
  open(true);
  const Rgba8 after = frame().pixel(10, 700);
  EXPECT_NEAR(after.r, before.r * 0.45, 1.0);
}

}  // namespace
}  // namespace tavn::settings_window
