// SPDX-License-Identifier: Apache-2.0
// The choice rows the window keeps: the typed texts and the word-pack language as read back, and
// an option picked on a choice row applied as the capture script, the microphone, a setting saved
// at once, or a window choice with what it drives (translation, tabs, languages, modes).
#include "window/window_choices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "activation_fixture.h"
#include "job_test_support.h"
#include "settings_file/settings_transaction.h"
#include "temp_dir/temp_dir_test.h"
#include "window/activation.h"
#include "window/row_action_jobs.h"
#include "window/window_option_rows.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitKind;
using settings_model::RowValue;
namespace kinds = settings_model::row_kind;

TEST(WordpackLanguageChoice, TheThreeLanguagesByOptionAndMvfForAnythingElse) {
  struct Case {
    std::optional<std::uint64_t> chosen;  // none: nothing stored
    Language language;
  };
  const Case cases[] = {{std::nullopt, Language::Mvf}, {0, Language::Mvf}, {1, Language::MnCyrl},
                        {2, Language::Zh},            {3, Language::Mvf}, {7, Language::Mvf}};
  for (const Case& c : cases) {
    SettingsWindowState state{testing::empty_fonts()};
    if (c.chosen) state.option_choices.emplace("ux.opt.wordpack_lang", *c.chosen);
    // A choice of another row says nothing about the word packs.
    state.option_choices.emplace("ux.opt.keyboard_lang", 2);
    EXPECT_EQ(wordpack_language_choice(state), c.language) << (c.chosen ? std::to_string(*c.chosen) : "none");
  }
}

TEST(TextFieldById, TheTypedTextWithoutWhiteSpaceAtEitherEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> typed;  // none: never typed in
    std::string text;
  };
  const Case cases[] = {
      {"never typed in", std::nullopt, ""},
      {"plain", "13800138000", "13800138000"},
      {"blanks, tabs and line ends", " \t13800138000 \r\n", "13800138000"},
      {"ideographic and no-break spaces", "\xE3\x80\x80" "abc\xC2\xA0", "abc"},
      {"spaces inside stay", "  a  b  ", "a  b"},
      {"only white space", " \xE3\x80\x80\n", ""},
  };
  for (const Case& c : cases) {
    SettingsWindowState state{testing::empty_fonts()};
    if (c.typed) state.text_values.emplace("ux.txt.login_phone", *c.typed);
    state.text_values.emplace("ux.txt.login_code", "123456");
    EXPECT_EQ(text_field_by_id(state, "ux.txt.login_phone"), c.text) << c.name;
  }
}

LangStatus installed_language(Language language) {
  LangStatus lang;
  lang.code = std::string(language_code(language));
  lang.ocr = OcrAvailability::installed;
  return lang;
}

class ApplyChoiceRow : public testing::ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    write_settings("{}");
  }

  // The state on a page of that id holding one choice row of each id given.
  SettingsWindowState state_on(std::string_view page, std::vector<std::string_view> ids) const {
    SettingsWindowState state = make_state();
    show_rows(state, page, ids);
    return state;
  }
  // The page again: a pick that rebuilds the pages puts the program's own in place.
  static void show_rows(SettingsWindowState& state, std::string_view page, const std::vector<std::string_view>& ids) {
    std::vector<settings_model::PageRow> rows;
    for (std::string_view id : ids) rows.push_back(testing::row_of_kind(id, kinds::Segmented{{"a", "b", "c"}}));
    use_page(state, testing::page_of(page, std::move(rows)));
  }
  std::string file_bytes() const { return testdata::read_file(settings_path()); }
  std::string save_failed_prefix(const SettingsWindowState& state) const {
    return text(state, "msg.settings_save_failed") + "\xEF\xBC\x9A";
  }
  Settings saved() const { return settings_file::read_settings_locked(settings_path()); }
};

TEST_F(ApplyChoiceRow, ARowPastThePageChangesNothing) {
  SettingsWindowState state = state_on("input", {"ux.opt.phrase_tab", "theme"});
  const Settings before = state.settings;
  const std::string bytes = file_bytes();
  EXPECT_FALSE(apply_choice_row(state, 2, 1));
  EXPECT_FALSE(apply_choice_row(state, 99, 0));
  EXPECT_TRUE(state.option_choices.find("ux.opt.phrase_tab") == state.option_choices.end());
  EXPECT_EQ(state.settings, before);
  EXPECT_EQ(file_bytes(), bytes);
  EXPECT_TRUE(state.toast_text.empty());
}

TEST_F(ApplyChoiceRow, TheCaptureScriptIsOneOfTheOfferedScripts) {
  SettingsWindowState state = state_on("offline_ai", {"offline.capture.language"});
  state.page_data.offline_status = OfflineSnapshot{};
  state.page_data.offline_status->state = OfflineState::ready;
  state.page_data.offline_status->langs = {installed_language(Language::Mvf), installed_language(Language::MnCyrl)};
  EXPECT_TRUE(apply_choice_row(state, 0, 1));
  EXPECT_EQ(state.page_data.capture_language, Language::MnCyrl);
  EXPECT_TRUE(apply_choice_row(state, 0, 0));
  EXPECT_EQ(state.page_data.capture_language, Language::Mvf);
  EXPECT_FALSE(apply_choice_row(state, 0, 2)) << "past the two offered";
  EXPECT_EQ(state.page_data.capture_language, Language::Mvf);

  state.page_data.offline_status->state = OfflineState::provisioning;
  state.page_data.offline_status->langs = {installed_language(Language::MnCyrl)};
  EXPECT_TRUE(apply_choice_row(state, 0, 0));
  EXPECT_EQ(state.page_data.capture_language, Language::MnCyrl) << "the first offered, whichever it is";
  state.page_data.offline_status.reset();
  EXPECT_FALSE(apply_choice_row(state, 0, 0)) << "nothing is offered without a status";
  EXPECT_TRUE(state.option_choices.find("offline.capture.language") == state.option_choices.end());
}

TEST_F(ApplyChoiceRow, TheFirstMicrophoneOptionIsTheSystemDefault) {
  struct Case {
    std::uint64_t option;
    const char* stored;
  };
  // The id is stored, not the name shown: the capture opens the device by its id.
  const Case cases[] = {{0, ""}, {1, "alsa_input.desk"}, {2, "alsa_input.headset"}, {3, ""}, {500, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    write_settings(R"({"voice_mic_id": "Old"})");
    SettingsWindowState state = state_on("voice", {"voice_mic_id"});
    state.page_data.microphones = {{"Desk", "alsa_input.desk"}, {"Headset", "alsa_input.headset"}};
    ASSERT_EQ(state.settings.voice_mic_id, "Old");
    EXPECT_TRUE(apply_choice_row(state, 0, c.option));
    EXPECT_EQ(state.settings.voice_mic_id, c.stored);
    EXPECT_EQ(saved().voice_mic_id, c.stored) << "saved at once";
    EXPECT_TRUE(state.toast_text.empty());
  }
}

TEST_F(ApplyChoiceRow, AMicrophoneWhoseSaveFailsShowsWhyAndKeepsTheOldOne) {
  write_settings(R"({"voice_mic_id": "Desk"})");
  SettingsWindowState state = state_on("voice", {"voice_mic_id"});
  state.page_data.microphones = {{"Desk", "alsa_input.desk"}, {"Headset", "alsa_input.headset"}};
  write_settings("not a settings record");
  EXPECT_TRUE(apply_choice_row(state, 0, 0));
  EXPECT_TRUE(state.toast_text.starts_with(save_failed_prefix(state))) << state.toast_text;
  EXPECT_EQ(state.settings.voice_mic_id, "Desk");
}

// A setting row of 12 bytes has its choice written into a copy and saved as it stands, so the file
// is written even when nothing changed; every other length saves only a change.
TEST_F(ApplyChoiceRow, TwelveByteSettingIdsAreSavedDirectlyOthersOnlyWhenChanged) {
  struct Case {
    std::string_view id;
    std::uint64_t option;
    bool written;
  };
  const Case cases[] = {
      {"twelve_bytes", 1, true},
      {"eleven_byte", 1, false},
      {"thirteen_byte", 1, false},
      {"theme", 2, true},
      {"theme", 0, false},  // the value it has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    write_settings("{ }");
    SettingsWindowState state = state_on("appearance", {c.id});
    EXPECT_TRUE(apply_choice_row(state, 0, c.option));
    EXPECT_EQ(file_bytes() != "{ }", c.written);
    EXPECT_TRUE(state.toast_text.empty()) << state.toast_text;
    EXPECT_EQ(state.option_choices.count(c.id), 0U) << "a setting is no window choice";
  }
}

TEST_F(ApplyChoiceRow, ATwelveByteRowWhoseSaveFailsShowsWhy) {
  SettingsWindowState state = state_on("appearance", {"twelve_bytes"});
  write_settings("not a settings record");
  EXPECT_TRUE(apply_choice_row(state, 0, 1));
  EXPECT_TRUE(state.toast_text.starts_with(save_failed_prefix(state))) << state.toast_text;
}

TEST(TranslationChoiceStep, WhatANewSourceOrTargetAsksFor) {
  struct Case {
    const char* name;
    std::optional<std::string> input;
    bool translating;
    std::uint8_t pdf_state;  // 2: no document
    std::uint8_t mode;
    TranslationChoiceStep step;
  };
  using Step = TranslationChoiceStep;
  const Case cases[] = {
      {"no input", std::nullopt, false, 2, 0, Step::Redraw},
      {"an empty input", "", false, 2, 0, Step::Redraw},
      {"an input of blanks", " \n ", false, 2, 0, Step::Redraw},
      {"an input with text", "hello", false, 2, 0, Step::TranslateInput},
      {"while a translation runs", "hello", true, 2, 0, Step::Redraw},
      {"a document in image mode", std::nullopt, false, 1, 2, Step::RetranslateDocument},
      {"a document in image mode while a translation runs", "hello", true, 0, 2, Step::RetranslateDocument},
      {"a document in text mode with text", "hello", false, 1, 0, Step::TranslateInput},
      {"image mode without a document", "hello", false, 2, 2, Step::TranslateInput},
  };
  for (const Case& c : cases) {
    SettingsWindowState state{testing::empty_fonts()};
    if (c.input) state.text_values.emplace("ux.txt.tr_input", *c.input);
    state.page_data.translating = c.translating;
    state.page_data.pdf_state = c.pdf_state;
    state.page_data.translate_mode = c.mode;
    EXPECT_EQ(translation_choice_step(state), c.step) << c.name;
  }
}

// A new target with text in the input translates it again through the Translate button's job; an
// empty input or a translation already running only redraws.
TEST_F(ApplyChoiceRow, ANewTargetTranslatesTheInputWithTheTranslateButtonsJob) {
  std::vector<std::string> translated;
  RowActionJobs& slots = row_action_jobs();
  const auto saved = slots.translate;
  slots.translate = [&](SettingsWindowState&, std::string text) { translated.push_back(std::move(text)); };
  struct Case {
    const char* input;
    bool translating;
    std::vector<std::string> started;
  };
  const Case cases[] = {{" hello ", false, {"hello"}}, {"", false, {}}, {"hello", true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    translated.clear();
    SettingsWindowState state = state_on("translate", {"ux.opt.tr_src", "ux.opt.tr_dst"});
    state.text_values["ux.txt.tr_input"] = c.input;
    state.page_data.translating = c.translating;
    EXPECT_TRUE(apply_choice_row(state, 1, 3));
    EXPECT_EQ(translated, c.started);
  }
  slots.translate = saved;
}

TEST_F(ApplyChoiceRow, ANewTargetIsKeptAndShownAndStartsNoWorkWithoutText) {
  SettingsWindowState state = state_on("translate", {"ux.opt.tr_src", "ux.opt.tr_dst"});
  const std::uint64_t generation = state.jobs.translation_generation;
  state.page_models[state.current_page].title = "before";
  EXPECT_TRUE(apply_choice_row(state, 1, 3));
  EXPECT_EQ(state.option_choices.at("ux.opt.tr_dst"), 3U);
  EXPECT_EQ(window_row_value(state, "ux.opt.tr_dst"), RowValue::choice(3));
  EXPECT_NE(state.page_models[state.current_page].title, "before") << "the page is built again";
  EXPECT_EQ(state.jobs.translation_generation, generation);
  EXPECT_FALSE(state.page_data.translating);
  show_rows(state, "translate", {"ux.opt.tr_src", "ux.opt.tr_dst"});
  EXPECT_TRUE(apply_choice_row(state, 0, 2));
  EXPECT_EQ(state.option_choices.at("ux.opt.tr_src"), 2U);
}

TEST_F(ApplyChoiceRow, ThePhraseTabShowsTheClipboardForItsSecondOption) {
  struct Case {
    std::uint64_t option;
    bool clipboard;
  };
  SettingsWindowState state = state_on("phrase", {"ux.opt.phrase_tab"});
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{1, true}}) {
    show_rows(state, "phrase", {"ux.opt.phrase_tab"});
    state.scroll_offset = 120.0F;
    EXPECT_TRUE(apply_choice_row(state, 0, c.option));
    EXPECT_EQ(state.page_data.phrase_tab_clipboard, c.clipboard) << c.option;
    EXPECT_EQ(state.scroll_offset, 0.0F);
    EXPECT_EQ(state.option_choices.at("ux.opt.phrase_tab"), c.option);
  }
}

TEST_F(ApplyChoiceRow, TheInputLanguageBecomesTheTryOutLanguageAndIsActivated) {
  testing::EmptyJobQueue empty;
  testing::JoiningJobStarter starter;
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  SettingsWindowState state = state_on("lang", {"ux.opt.input_lang"});
  const std::string bytes = file_bytes();

  EXPECT_TRUE(apply_choice_row(state, 0, 1));
  starter.join_all();
  EXPECT_EQ(state.tryout_language, Language::MnCyrl);
  EXPECT_EQ(route.actions(), (std::vector<ControlAction>{control_action::ActivateLang{"mn_cyrl"}}));
  route.clear();

  show_rows(state, "lang", {"ux.opt.input_lang"});
  EXPECT_TRUE(apply_choice_row(state, 0, 2));
  starter.join_all();
  EXPECT_EQ(state.tryout_language, Language::Zh);
  EXPECT_EQ(route.actions(), (std::vector<ControlAction>{control_action::ActivateLang{"zh"}}));
  route.clear();

  show_rows(state, "lang", {"ux.opt.input_lang"});
  EXPECT_TRUE(apply_choice_row(state, 0, 3));
  starter.join_all();
  EXPECT_EQ(state.option_choices.at("ux.opt.input_lang"), 3U) << "kept";
  EXPECT_EQ(state.tryout_language, Language::Zh) << "past the three: only kept";
  EXPECT_TRUE(route.actions().empty());
  EXPECT_EQ(file_bytes(), bytes) << "the input language is the service's to store";
  (void)take_job_results();
}

TEST_F(ApplyChoiceRow, TheKeyboardPreviewFollowsTheThreeLanguagesAndNoneBeyond) {
  struct Case {
    std::uint64_t option;
    std::optional<Language> preview;
  };
  SettingsWindowState state = state_on("lang", {"ux.opt.keyboard_lang"});
  const Case cases[] = {{2, Language::Zh}, {0, Language::Mvf}, {1, Language::MnCyrl}, {3, std::nullopt}};
  for (const Case& c : cases) {
    show_rows(state, "lang", {"ux.opt.keyboard_lang"});
    EXPECT_TRUE(apply_choice_row(state, 0, c.option));
    EXPECT_EQ(state.page_data.preview_language, c.preview) << c.option;
  }
}

TEST_F(ApplyChoiceRow, AnotherWordPackLanguageDropsTheListShown) {
  SettingsWindowState state = state_on("wordpacks", {"ux.opt.wordpack_lang"});
  state.page_data.wordpack_state = settings_model::WordPackState{};
  state.page_data.wordpack_error = "列表获取失败";
  state.page_data.hotwords_line = "12";
  EXPECT_TRUE(apply_choice_row(state, 0, 1));
  EXPECT_FALSE(state.page_data.wordpack_state.has_value());
  EXPECT_TRUE(state.page_data.wordpack_error.empty());
  EXPECT_TRUE(state.page_data.hotwords_line.empty());
  EXPECT_EQ(wordpack_language_choice(state), Language::MnCyrl);
}

TEST_F(ApplyChoiceRow, AnotherTranslateModeEndsWhatThePreviousOneWasDoing) {
  SettingsWindowState state = state_on("translate", {"ux.opt.translate_mode"});
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  state.press_and_hold = PressAndHold{true, cancel, true};
  state.page_data.translate_recording = true;
  state.page_data.translating = true;
  state.scroll_offset = 40.0F;
  const std::uint64_t generation = state.jobs.translation_generation;

  EXPECT_TRUE(apply_choice_row(state, 0, 2));
  EXPECT_EQ(state.jobs.translation_generation, generation + 1) << "what is on its way is stale";
  EXPECT_FALSE(state.page_data.translating);
  EXPECT_TRUE(cancel->load()) << "the recording's worker is told to stop";
  EXPECT_FALSE(state.press_and_hold.capture_cancel);
  EXPECT_FALSE(state.press_and_hold.capture_running);
  EXPECT_FALSE(state.page_data.translate_recording);
  EXPECT_EQ(state.page_data.translate_mode, 2);
  EXPECT_EQ(state.scroll_offset, 0.0F);
  EXPECT_EQ(state.option_choices.at("ux.opt.translate_mode"), 2U);
}

TEST_F(ApplyChoiceRow, AnyOtherWindowChoiceIsOnlyKept) {
  SettingsWindowState state = state_on("input", {"ux.opt.other"});
  const Settings before = state.settings;
  const settings_model::PageData data = state.page_data;
  const std::string bytes = file_bytes();
  EXPECT_TRUE(apply_choice_row(state, 0, 2));
  EXPECT_EQ(state.option_choices.at("ux.opt.other"), 2U);
  EXPECT_EQ(state.settings, before);
  EXPECT_EQ(file_bytes(), bytes);
  EXPECT_EQ(state.page_data.phrase_tab_clipboard, data.phrase_tab_clipboard);
  EXPECT_EQ(state.page_data.preview_language, data.preview_language);
  EXPECT_TRUE(state.pending_actions.empty());
}

// A press on an option is the choice row's pick, and the frame then paints it.
TEST_F(ApplyChoiceRow, APressOnAnOptionPicksItAndThePagePaintsTheChoice) {
  SettingsWindowState state = state_on("phrase", {"ux.opt.phrase_tab", "theme"});
  const auto clipboard = find_item(state, HitKind::OptionHit, "ux.opt.phrase_tab", 1);
  ASSERT_TRUE(clipboard.has_value());
  EXPECT_TRUE(on_setting_changed(state, testing::centre_x(clipboard->rect), testing::centre_y(clipboard->rect)));
  EXPECT_TRUE(state.page_data.phrase_tab_clipboard);
  const std::optional<std::uint64_t> tab = row_index(state, "ux.opt.phrase_tab");
  ASSERT_TRUE(tab.has_value());
  EXPECT_EQ(current_row_values(state).at(*tab), RowValue::choice(1));

  use_page(state, testing::page_of("appearance", {testing::row_of_kind("theme", kinds::Segmented{{"a", "b", "c"}})}));
  const auto dark = find_item(state, HitKind::OptionHit, "theme", 2);
  ASSERT_TRUE(dark.has_value());
  EXPECT_TRUE(on_setting_changed(state, testing::centre_x(dark->rect), testing::centre_y(dark->rect)));
  EXPECT_EQ(state.settings.theme, ThemeMode::Dark);
  EXPECT_EQ(saved().theme, ThemeMode::Dark);
}

TEST_F(ApplyChoiceRow, APressOnACaptureScriptNotOfferedIsNotHandled) {
  SettingsWindowState state = state_on("offline_ai", {"offline.capture.language"});
  const auto option = find_item(state, HitKind::OptionHit, "offline.capture.language", 0);
  ASSERT_TRUE(option.has_value());
  EXPECT_FALSE(on_setting_changed(state, testing::centre_x(option->rect), testing::centre_y(option->rect)));
  EXPECT_FALSE(state.page_data.capture_language.has_value());
}

TEST_F(ApplyChoiceRow, TheMenusPickAppliesOnlyToTheRowItWasOpenedFor) {
  SettingsWindowState state = state_on("phrase", {"ux.opt.phrase_tab", "ux.opt.keyboard_lang"});
  EXPECT_FALSE(apply_menu_choice(state, 0, "ux.opt.keyboard_lang", 1)) << "another row stands there now";
  EXPECT_FALSE(apply_menu_choice(state, 5, "ux.opt.phrase_tab", 1)) << "the row is gone";
  EXPECT_EQ(state.option_choices.count("ux.opt.phrase_tab"), 0U);
  EXPECT_EQ(state.option_choices.count("ux.opt.keyboard_lang"), 0U);
  EXPECT_FALSE(state.page_data.phrase_tab_clipboard);
  EXPECT_TRUE(apply_menu_choice(state, 1, "ux.opt.keyboard_lang", 1));
  EXPECT_EQ(state.page_data.preview_language, Language::MnCyrl);
}

// The menu is modal: a job started meanwhile (a word-pack list of the language chosen before) may
// have disabled the row, and its result would then land under the new choice.
TEST_F(ApplyChoiceRow, TheMenusPickLeavesARowDisabledWhileTheMenuWasOpen) {
  SettingsWindowState state = state_on("phrase", {"ux.opt.phrase_tab", "ux.opt.keyboard_lang"});
  state.page_models[state.current_page].rows[1].enabled = false;
  EXPECT_FALSE(apply_menu_choice(state, 1, "ux.opt.keyboard_lang", 1));
  EXPECT_EQ(state.option_choices.count("ux.opt.keyboard_lang"), 0U);
}

}  // namespace
}  // namespace tavn::settings_window
