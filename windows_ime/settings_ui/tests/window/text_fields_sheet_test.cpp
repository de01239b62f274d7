// SPDX-License-Identifier: Apache-2.0
// Closing a sheet: its fields and typed texts go, and the page beneath comes back as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "model/sheets.h"
#include "sheet_test_support.h"
#include "platform/window_system/window_focus.h"
#include "text_field_fixture.h"
#include "window/settings_window_run.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using settings_model::SheetKind;
using testing::with_state;

using testing::open_sheet_over_page;

class SheetClosing : public testing::TextFieldWindowTest {
 protected:
  // The input page, scrolled down, an item focused: what the sheet must give back.
  void SetUp() override {
    TextFieldWindowTest::SetUp();
    with_state([&](SettingsWindowState& s) {
      s.current_page = testing::page_position(s.page_models, "input");
      ASSERT_LT(s.current_page, s.page_models.size());
      s.scroll_offset = 1.0e6F;
      relayout(s);
      ASSERT_GT(s.scroll_offset, 40.0F) << "the page scrolls";
      s.scroll_offset = std::floor(s.scroll_offset / 2);
      relayout(s);
      scroll_ = s.scroll_offset;
      s.focused_item_id = "input.fuzzy";
      s.text_values["ux.txt.tr_input"] = "not the sheet's";
    });
  }

  void open(SheetKind kind) {
    with_state([&](SettingsWindowState& s) { open_sheet_over_page(s, kind); });
    create_text_fields(window_);
  }

  void press_escape() {
    ASSERT_TRUE(post_message(window_, kWmKeyDown, kVkEscape, 0));
    post_quit_message(0);
    ASSERT_TRUE(run_settings_loop(window_).has_value());
  }

  void expect_page_back(const char* route) {
    with_state([&](SettingsWindowState& s) {
      EXPECT_FALSE(s.active_sheet.has_value()) << route;
      EXPECT_EQ(current_page_id(s), "input") << route;
      EXPECT_FLOAT_EQ(s.scroll_offset, scroll_) << route;
      EXPECT_EQ(s.focused_item_id, "input.fuzzy") << route;
      EXPECT_EQ(s.toast_text, "") << route;
      EXPECT_FALSE(s.page_data.code_valid) << route;
      EXPECT_EQ(s.pending_text_focus, std::nullopt) << route;
      for (const char* id : {"ux.txt.phrase_text", "ux.txt.phrase_code", "ux.txt.phrase_edit_text",
                             "ux.txt.phrase_edit_code", "ux.txt.device_name", "ux.txt.login_code"}) {
        EXPECT_FALSE(s.text_values.contains(id)) << route << ": " << id;
      }
      EXPECT_EQ(s.text_values.at("ux.txt.tr_input"), "not the sheet's") << route;
    });
  }

  float scroll_ = 0.0F;
};

TEST_F(SheetClosing, EscapeAndTheWindowsCloseEachRestoreThePageAndDropTheSheetsFieldsAndTexts) {
  for (const bool by_escape : {true, false}) {
    const char* route = by_escape ? "Esc" : "WM_CLOSE";
    open(SheetKind::PhraseAdd);
    const WindowHandle text = field("ux.txt.phrase_text");
    const WindowHandle code = field("ux.txt.phrase_code");
    ASSERT_TRUE(set_edit_text(text, u"你好"));
    ASSERT_TRUE(set_edit_text(code, u"nh"));
    (void)set_focus(text);
    with_state([](SettingsWindowState& s) {
      s.toast_text = "Saved";
      s.page_data.code_valid = true;
      s.pending_text_focus = "ux.txt.phrase_code";
      s.text_values["ux.txt.device_name"] = "typed in another sheet";
    });
    if (by_escape) {
      press_escape();
      EXPECT_EQ(get_focus(), window_) << "the main window takes the focus";
    } else {
      EXPECT_EQ(send_message(window_, kWmClose, 0, 0), 0);
      EXPECT_TRUE(is_window(window_)) << "only the sheet closed";
    }
    EXPECT_FALSE(is_window(text)) << route;
    EXPECT_FALSE(is_window(code)) << route;
    EXPECT_EQ(field_of("ux.txt.phrase_text"), std::nullopt) << route;
    expect_page_back(route);
  }
}

TEST_F(SheetClosing, ASheetOpenedAgainStartsEmpty) {
  open(SheetKind::PhraseAdd);
  ASSERT_TRUE(set_edit_text(field("ux.txt.phrase_text"), u"typed"));
  ASSERT_EQ(text_value("ux.txt.phrase_text"), "typed");
  press_escape();
  open(SheetKind::PhraseAdd);
  EXPECT_EQ(edit_text(field("ux.txt.phrase_text")), u"");
  EXPECT_EQ(edit_text(field("ux.txt.phrase_code")), u"");
}

TEST_F(SheetClosing, TheSignInSheetForgetsTheCodeButKeepsThePhoneNumber) {
  open(SheetKind::Login);
  ASSERT_TRUE(set_edit_text(field("ux.txt.login_phone"), u"13800138000"));
  ASSERT_TRUE(set_edit_text(field("ux.txt.login_code"), u"123456"));
  with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(close_sheet(s));
    EXPECT_EQ(s.text_values.at("ux.txt.login_phone"), "13800138000");
    EXPECT_FALSE(s.text_values.contains("ux.txt.login_code"));
    // The windows wait for the next create_text_fields.
    EXPECT_EQ(s.text_fields_to_destroy.size(), 2U);
    EXPECT_TRUE(s.text_fields.empty());
  });
  create_text_fields(window_);
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.text_fields_to_destroy.empty(); }));
  with_state([](SettingsWindowState& s) { EXPECT_FALSE(close_sheet(s)) << "no sheet left to close"; });
}

TEST_F(SheetClosing, EscapeWithoutASheetLeavesTheFieldsAlone) {
  create_text_fields(window_);
  const std::vector<WindowHandle> before = field_windows();
  press_escape();
  EXPECT_EQ(field_windows(), before);
  for (const WindowHandle w : before) EXPECT_TRUE(is_window(w));
}

}  // namespace
}  // namespace tavn::settings_window
