// SPDX-License-Identifier: Apache-2.0
// What typing in a text field does: a shortcut row's text is saved or complained about, the
// translation input rebuilds its page only when it turns empty or not and translates after a
// pause, and the sign-in fields set the form's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/utf_text.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_timers.h"
#include "text_catalog/ui_strings.h"
#include "text_field_fixture.h"
#include "window/job_results.h"
#include "window/job_starter.h"
#include "window/text_field_edits.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// Keeps every job it is given without running it; each kept job is ended as a failure when the
// starter goes, so that the running count comes back to where it was.
class RecordingJobStarter final : public JobStarter {
 public:
  RecordingJobStarter() { replace_job_starter(this); }
  ~RecordingJobStarter() override {
    // The starter takes itself out first, so no later job can reach an object that is going. Two
    // kept jobs, for example, mean two posted failures, and the queue is then emptied so that none
    // of them turns up in the next test.
    replace_job_starter(nullptr);
    for (std::size_t i = 0; i < works_.size(); ++i) post_job_result(done_failure("ended by the test"), true);
    (void)take_job_results();
  }
  RecordingJobStarter(const RecordingJobStarter&) = delete;
  RecordingJobStarter& operator=(const RecordingJobStarter&) = delete;
  void start(std::function<void()> work) override { works_.push_back(std::move(work)); }
  std::size_t starts() const { return works_.size(); }

 private:
  std::vector<std::function<void()>> works_;
};

settings_model::SettingsPage shortcut_field_page() {
  settings_model::SettingsPage page;
  page.id = "keys";
  page.title = "Keys";
  // The row's id ties the field to one setting: text typed under "key.ocr" is checked and saved as
  // shortcuts.ocr.
  page.rows = {testing::field_row("key.ocr", settings_model::row_kind::TextField{}, "Shortcut")};
  return page;
}

class TextFieldEdits : public testing::TextFieldWindowTest {
 protected:
  void TearDown() override {
    // The clock is put back after every test, since one of them switches to the manual clock and a
    // later test would otherwise find time standing still.
    use_steady_window_clock();
    TextFieldWindowTest::TearDown();
  }

  void show_translate_page() {
    with_state([](SettingsWindowState& s) {
      // The pages are built anew from the state here, so the translate page's position is looked
      // up by id afterwards and not assumed.
      refresh_page(s);
      s.current_page = testing::page_position(s.page_models, "translate");
      s.scroll_offset = 0.0F;
      relayout(s);
    });
    // Called after the state callback has returned, when the new page is already laid out.
    create_text_fields(window_);
  }

  void show_shortcut_field() {
    with_state([](SettingsWindowState& s) {
      s.page_models = {shortcut_field_page()};
      s.current_page = 0;
      relayout(s);
    });
    create_text_fields(window_);
  }

  // Types the text into the field as one change and lets the window take it.
  void edit(WindowHandle field, std::u16string_view text) {
    // A failed ASSERT leaves only this helper, not the test that called it; the checks that follow
    // in the test still run.
    ASSERT_TRUE(set_edit_text(field, text));
    (void)process_queued_messages();
  }

  std::string toast() {
    return with_state([](SettingsWindowState& s) { return s.toast_text; });
  }
  // Looks up the English text, so a test that compares it with a toast first sets the state's
  // language to English.
  std::string ui(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::En), key); }

  // As a member of this class it lives through TearDown and is destroyed before the base fixture's
  // members.
  RecordingJobStarter starter_;
};

TEST_F(TextFieldEdits, AShortcutRowsTextIsCheckedAsItIsTyped) {
  with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::En; });
  struct Case {
    const char* typed;
    const char* toast_key;  // empty: no toast
  };
  // Three outcomes: text that is empty or ends in a plus counts as unfinished and brings no toast,
  // even with blanks around it; a combination that is already taken is named as reserved; anything
  // else unusable is invalid, such as F5 alone or a letter with only Shift.
  const Case cases[] = {
      {"", ""},
      {"Ctrl+", ""},
      {"  Ctrl+Alt+  ", ""},
      {"Ctrl+\u3000", ""},  // a full-width blank after the plus: still typing
      {"Alt+F4", "msg.key.reserved_by_system"},
      {"Ctrl+Alt+Delete", "msg.key.reserved_by_system"},
      {"Win+X", "msg.key.reserved_by_system"},
      {"Ctrl+Shift+E", "msg.key.reserved_by_system"},  // the emoji action's
      {"F5", "msg.key.invalid"},
      {"Shift+K", "msg.key.invalid"},
      {"hello", "msg.key.invalid"},
  };
  const Shortcuts before = with_state([](SettingsWindowState& s) { return s.settings.shortcuts; });
  for (const Case& c : cases) {
    // Each case gets a freshly shown field and an empty toast, so an expected empty toast cannot
    // be hidden by the complaint of the case before.
    show_shortcut_field();
    with_state([](SettingsWindowState& s) { s.toast_text.clear(); });
    edit(field("key.ocr"), window_system::utf8_to_utf16(c.typed));
    const std::string expected = *c.toast_key == '\0' ? std::string() : ui(c.toast_key);
    EXPECT_EQ(toast(), expected) << c.typed;
  }
  // Compared after all the cases, the first one included: emptying the field does not clear the
  // saved shortcut.
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.settings.shortcuts; }), before)
      << "nothing refused was saved";
}

TEST_F(TextFieldEdits, AUsableShortcutIsSavedAndClearsTheEarlierComplaint) {
  with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::En; });
  show_shortcut_field();
  edit(field("key.ocr"), u"hello");
  // An ASSERT, because the empty toast expected further down proves something only if a complaint
  // was there before.
  ASSERT_EQ(toast(), ui("msg.key.invalid"));
  show_shortcut_field();
  edit(field("key.ocr"), u"Ctrl+Shift+K");
  EXPECT_EQ(toast(), "");
  // 0x4B is the virtual-key code of the letter K; the modifiers are kept apart from it as a mask.
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.settings.shortcuts.ocr; }),
            (Shortcut{0x4B, kShortcutCtrl | kShortcutShift}));
  // The settings file holds the shortcut as text, so the save is checked on the disk as well as in
  // the state.
  EXPECT_NE(testdata::read_file(settings_path()).find("Ctrl+Shift+K"), std::string::npos);
}

TEST_F(TextFieldEdits, AFailedSaveOfAShortcutRowShowsWhyAndKeepsTheText) {
  with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::En; });
  const Shortcuts before = with_state([](SettingsWindowState& s) { return s.settings.shortcuts; });
  // A file that is no settings record is not replaced by one.
  write_settings("not a settings record");
  show_shortcut_field();
  // The handle is kept so that the last check reads the very control that was typed into.
  const WindowHandle field_window = field("key.ocr");
  edit(field_window, u"Ctrl+Shift+K");
  // Only the beginning is compared, since the reason for the failure follows the fixed text.
  EXPECT_TRUE(toast().starts_with(ui("msg.settings_save_failed"))) << toast();
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.settings.shortcuts; }), before);
  EXPECT_EQ(testdata::read_file(settings_path()), "not a settings record");
  EXPECT_EQ(edit_text(field_window), u"Ctrl+Shift+K");
}

TEST_F(TextFieldEdits, TheTranslationInputRebuildsItsPageOnlyWhenItTurnsEmptyOrNot) {
  show_translate_page();
  struct Case {
    const char* text;
    bool rebuilt;
  };
  // Only a change between empty and not empty rebuilds: "h" after nothing does, "he" and "hel" do
  // not, the first "" does, the second "" changes nothing, and "x" does again.
  const Case cases[] = {{"h", true}, {"he", false}, {"hel", false}, {"", true}, {"", false}, {"x", true}};
  for (const Case& c : cases) {
    with_state([&](SettingsWindowState& s) {
      // The marker is a page that a rebuild from the page data would not bring back, so its
      // absence afterwards shows that the list was rebuilt.
      s.page_models.push_back(testing::plain_page("marker", "Marker"));
      EXPECT_TRUE(apply_field_text(s, kTranslateInputId, c.text)) << c.text;
      const bool marker_kept = std::ranges::any_of(
          s.page_models, [](const settings_model::SettingsPage& p) { return p.id == "marker"; });
      EXPECT_EQ(!marker_kept, c.rebuilt) << '"' << c.text << '"';
      // Taken off again where no rebuild removed it, so each case starts with exactly one marker.
      if (marker_kept) s.page_models.pop_back();
      EXPECT_EQ(s.text_values[std::string(kTranslateInputId)], c.text);
    });
  }
}

TEST_F(TextFieldEdits, FiveEditsWithinThePauseStartOneTranslationAfterTheLast) {
  // Switched before any edit, so the pause timer runs on the time this test hands out.
  use_manual_window_clock();
  show_translate_page();
  const WindowHandle input = field("ux.txt.tr_input");
  // Each translation started moves the generation on; the busy page's status poll may start jobs
  // of its own.
  const auto translations = [] {
    return with_state([](SettingsWindowState& s) { return s.jobs.translation_generation; });
  };
  const std::uint64_t before = translations();
  const std::u16string edits[] = {u"a", u"ab", u"abc", u"abc\r\n", u"abc\r\nd"};
  // The edits fall at 0, 100, 200, 300 and 400 ms, and the loop ends at 500. A timer left running
  // from the first edit would fire at 600; since each edit starts the pause again, it is due at
  // 400 + 600 = 1000, which the steps of 499 and 1 ms below approach from both sides.
  for (const std::u16string& text : edits) {
    edit(input, text);
    EXPECT_EQ(timer_interval(window_, kTranslatePauseTimer), kTranslatePauseMs);
    advance_window_clock(100);
    (void)process_queued_messages();
  }
  EXPECT_EQ(translations(), before) << "still typing";
  EXPECT_EQ(starter_.starts(), 0U);
  // The last edit was 100 ms ago.
  advance_window_clock(499);
  (void)process_queued_messages();
  EXPECT_EQ(translations(), before);
  advance_window_clock(1);
  (void)process_queued_messages();
  EXPECT_EQ(translations(), before + 1) << "one translation, 600 ms after the last edit";
  EXPECT_GE(starter_.starts(), 1U) << "its job started";
  EXPECT_EQ(text_value("ux.txt.tr_input"), "abc\r\nd") << "kept as the field holds it";
  EXPECT_FALSE(timer_interval(window_, kTranslatePauseTimer).has_value()) << "one shot";
  advance_window_clock(2000);
  (void)process_queued_messages();
  EXPECT_EQ(translations(), before + 1);
}

TEST_F(TextFieldEdits, ThePauseTranslatesNothingWhileOneRunsOrOffTheTranslatePage) {
  show_translate_page();
  // on_translate_pause is called directly, without the timer. Each of the three calls fails on one
  // condition alone: a translation is running, the text is empty, or another page is current.
  with_state([](SettingsWindowState& s) {
    s.text_values[std::string(kTranslateInputId)] = "hello";
    s.page_data.translating = true;
    on_translate_pause(s);
    s.page_data.translating = false;
    s.text_values[std::string(kTranslateInputId)] = "";
    on_translate_pause(s);
    s.text_values[std::string(kTranslateInputId)] = "hello";
    s.current_page = testing::page_position(s.page_models, "input");
    on_translate_pause(s);
  });
  EXPECT_EQ(starter_.starts(), 0U);
  // The text is still "hello" and nothing is running, so going back to the translate page meets
  // every condition. The one start shows that the refusals above came from the conditions and not
  // from the setup.
  with_state([](SettingsWindowState& s) {
    s.current_page = testing::page_position(s.page_models, "translate");
    on_translate_pause(s);
  });
  EXPECT_EQ(starter_.starts(), 1U);
}

TEST_F(TextFieldEdits, TheSignInFieldsSetTheFormsFlags) {
  struct Case {
    const char* phone;
    const char* code;
    bool phone_valid, code_valid;
  };
  // A phone number needs eleven digits beginning with 1: the second has ten and the third begins
  // with 2. A code needs exactly six digits, so five and seven both fail. Blanks around the phone
  // number do not count.
  const Case cases[] = {
      {"13800138000", "123456", true, true},  {"1380013800", "123456", false, true},
      {"23800138000", "12345", false, false}, {" 13800138000 ", "1234567", true, false},
  };
  // The cases share one state, so a flag set by an earlier case has to be cleared again by a later
  // bad value.
  for (const Case& c : cases) {
    with_state([&](SettingsWindowState& s) {
      (void)apply_field_text(s, "ux.txt.login_phone", c.phone);
      (void)apply_field_text(s, "ux.txt.login_code", c.code);
      EXPECT_EQ(s.page_data.phone_valid, c.phone_valid) << c.phone;
      EXPECT_EQ(s.page_data.code_valid, c.code_valid) << c.code;
    });
  }
}

TEST_F(TextFieldEdits, AFieldTakingTheFocusBecomesTheFocusedItem) {
  show_field_pages();
  create_text_fields(window_);
  (void)set_focus(field("ux.txt.login_phone"));
  (void)process_queued_messages();
  // The item is named by its row's id, the same key the text values use.
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.focused_item_id; }),
            std::optional<std::string>("ux.txt.login_phone"));
}

}  // namespace
}  // namespace tavn::settings_window
