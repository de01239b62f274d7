// SPDX-License-Identifier: Apache-2.0
// The fields' own procedure: the row's hint in an empty field, the wheel over a multi-line field,
// a repaint when the focus comes or goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_painting.h"
#include "text_field_fixture.h"
#include "ui/text_edit.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// One recorded text drawing. The text is a copy, so it can be read after the paint that asked for
// it has ended.
struct Drawn {
  std::string text;
  WindowRect rect;
  std::uint32_t format = 0;
  std::uint32_t colour = 0;
};

// Takes the whole queue, not just the paint it looks for, so each call answers only for the
// messages queued since the one before.
bool paint_waits(WindowHandle window) {
  bool waiting = false;
  for (const WindowMessage& m : testing::take_queued_messages())
    waiting = waiting || (m.message == kWmPaint && m.window == window);
  return waiting;
}

class TextFieldProcedure : public testing::TextFieldWindowTest {
 protected:
  void SetUp() override {
    TextFieldWindowTest::SetUp();
    // Nothing is really drawn: the request is noted, and the rectangle's height is handed back as
    // the height of the text.
    set_text_draw_provider([this](WindowImage&, TextDrawRequest& request) {
      drawn_.push_back({std::string(request.text), request.rect, request.format, request.colour});
      return request.rect.height();
    });
  }
  void TearDown() override {
    // The provider captures this fixture, so it is removed before the base class takes the window
    // down.
    set_text_draw_provider({});
    TextFieldWindowTest::TearDown();
  }

  // What the field's paint asked to draw.
  std::vector<Drawn> paint(WindowHandle edit) {
    // The provider notes any text drawn while it is installed, so the list is emptied to leave
    // only what this one redraw asks for.
    drawn_.clear();
    EXPECT_TRUE(redraw_window(edit));
    return drawn_;
  }

  std::uint32_t hint_colour() {
    return with_state([](SettingsWindowState& s) { return colour_ref(s.palette.text_muted); });
  }

  static WindowRect format_rect(WindowHandle edit) {
    // The message fills the rectangle through the pointer passed as its last argument: it is the
    // area the edit control formats its text in, which is where the hint is expected.
    WindowRect rect;
    (void)send_message(edit, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&rect));
    return rect;
  }

  std::vector<Drawn> drawn_;
};

TEST_F(TextFieldProcedure, AnEmptyFieldShowsItsRowsHintInTheHintColourUntilItHoldsText) {
  // Uyghur is written from right to left, so the hints are expected with the right-to-left flags
  // as well.
  with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::Ug; });
  show_field_pages();
  create_text_fields(window_);
  constexpr std::uint32_t kLine = kDtSingleLine | kDtEndEllipsis | kDtNoPrefix;
  constexpr std::uint32_t kRtl = kDtRight | kDtRtlReading;
  struct Case {
    const char* id;
    const char* hint;
    std::uint32_t format;
  };
  // The translation input wraps its hint where the single-line fields cut it with an ellipsis. The
  // phone field stays left to right even in this language.
  const Case cases[] = {
      {"ux.txt.device_name", "Name this computer", kLine | kRtl},
      {"ux.txt.tr_input", "Text to translate", kDtWordBreak | kDtNoPrefix | kRtl},
      {"ux.txt.login_phone", "Phone", kLine},
  };
  for (const Case& c : cases) {
    // Text typed into the translation input rebuilds the page from the page data: the field pages
    // are shown again for each case.
    show_field_pages();
    create_text_fields(window_);
    const WindowHandle edit = field(c.id);
    const std::vector<Drawn> drawn = paint(edit);
    ASSERT_EQ(drawn.size(), 1U) << c.id;
    EXPECT_EQ(drawn[0].text, c.hint) << c.id;
    EXPECT_EQ(drawn[0].format, c.format) << c.id;
    EXPECT_EQ(drawn[0].colour, hint_colour()) << c.id;
    EXPECT_EQ(drawn[0].rect, format_rect(edit)) << c.id;
    // With text in it, only the text is drawn.
    ASSERT_TRUE(set_edit_text(edit, u"1"));
    // Still a single drawing, so the typed text takes the hint's place and is not drawn over it.
    const std::vector<Drawn> typed = paint(edit);
    ASSERT_EQ(typed.size(), 1U) << c.id;
    EXPECT_EQ(typed[0].text, "1") << c.id;
  }
}

TEST_F(TextFieldProcedure, ARowWithoutAHintShowsNothingInItsEmptyField) {
  show_field_pages();
  // Row 3 is the sign-in code; its hint is cleared before the fields are created.
  with_state([](SettingsWindowState& s) { s.page_models[0].rows[3].hint.clear(); });
  create_text_fields(window_);
  EXPECT_TRUE(paint(field("ux.txt.login_code")).empty());
  // The neighbouring field still draws its hint, so the empty result above is due to the cleared
  // hint and not to a paint that never came.
  EXPECT_EQ(paint(field("ux.txt.login_phone")).size(), 1U);
}

TEST_F(TextFieldProcedure, GainingOrLosingTheFocusRepaintsTheField) {
  show_field_pages();
  create_text_fields(window_);
  const WindowHandle edit = field("ux.txt.device_name");
  (void)testing::take_queued_messages();
  (void)set_focus(edit);
  EXPECT_TRUE(paint_waits(edit)) << "focus gained";
  (void)set_focus(window_);
  // The first check has already emptied the queue, so this paint can only come from the loss of
  // the focus.
  EXPECT_TRUE(paint_waits(edit)) << "focus lost";
  (void)send_message(edit, kWmSetFont, 0, 0);
  // The font message was sent with its redraw argument at 0, so it asks for no repaint itself.
  EXPECT_FALSE(paint_waits(edit)) << "other messages leave it";
}

TEST_F(TextFieldProcedure, TheWheelScrollsAMultiLineFieldByThreeLinesANotchAndIsLeftToASingleLineOne) {
  show_field_pages();
  create_text_fields(window_);
  const WindowHandle input = field("ux.txt.tr_input");
  std::u16string lines;
  // Forty lines leave room to scroll, so the steps below are not stopped by the end of the text.
  for (int i = 0; i < 40; ++i) lines += u"line\r\n";
  ASSERT_TRUE(set_edit_text(input, lines));
  const auto wheel = [](WindowHandle edit, std::int16_t delta) {
    // The wheel's turn travels in the high word of the first parameter. Going through the unsigned
    // 16-bit type keeps a negative turn from spreading its sign into the upper bits: -120 becomes
    // 0xFF88 and is sent as 0xFF880000.
    return send_message(edit, kWmMouseWheel, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16, 0);
  };
  struct Step {
    std::int16_t delta;
    std::intptr_t first_line;
  };
  // The positions add up from step to step: 0 + 3 = 3, 3 + 6 = 9, 9 - 3 = 6, then one line down to
  // 7 and one back to 6 for the small turns, and no move for 0.
  for (const Step& step : {Step{-120, 3}, Step{-240, 9}, Step{120, 6}, Step{-10, 7}, Step{10, 6}, Step{0, 6}}) {
    EXPECT_EQ(wheel(input, step.delta), 0) << step.delta;
    EXPECT_EQ(send_message(input, kEmGetFirstVisibleLine, 0, 0), step.first_line) << step.delta;
  }
  const WindowHandle name = field("ux.txt.device_name");
  ASSERT_TRUE(set_edit_text(name, u"one line"));
  EXPECT_EQ(wheel(name, -120), 0);
  // For a single-line edit control this message gives the first visible character instead of a
  // line; 0 means that the text has not moved.
  EXPECT_EQ(send_message(name, kEmGetFirstVisibleLine, 0, 0), 0);
}

}  // namespace
}  // namespace tavn::settings_window
