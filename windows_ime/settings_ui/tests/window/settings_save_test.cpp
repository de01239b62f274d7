// SPDX-License-Identifier: Apache-2.0
// Saving settings from the window and bringing it in line with the record written: which changes
// reload the page data, what a new interface language retires and queues, a save that cannot be
// written, another writer's key kept, and the reset to defaults.
#include "window/settings_save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "activation_fixture.h"
#include "model/page_rows.h"
#include "gfx/theme_palette.h"
#include "settings/settings_file.h"
#include "settings_file/settings_transaction.h"
#include "settings_file/ui_language.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"
#include "window/activation.h"
#include "window/action_dispatch.h"
#include "window/action_works.h"
#include "window/settings_reset.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Changes settings in a test folder and compares what the call returns, what the window state then
// holds and what settings.json reads back as. The first test asks settings_change_needs_reload
// directly; the save tests then show its answer at work through marks that marked_state plants and
// a reload wipes out. Saves start from a state read earlier, so a test that needs certain values
// writes the file before make_state. Failures are provoked by a folder standing where the
// temporary file belongs. The last test sends the reset through a real window's action queue
// instead of calling it.
TEST(SettingsChangeNeedsReload, TheKeysThePagesAreBuiltFromReloadOthersOnlyRelayout) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    bool reload;
  };
  // The two list cases differ in kind: pushing "notes.exe" onto a list that has it gives two equal
  // names, while the rename keeps the length at one. Comparing only the set of names would miss
  // the first, comparing only lengths the second.
  const Case cases[] = {
      {"nothing", [](Settings&) {}, false},
      {"ui_language", [](Settings& s) { s.ui_language = UiLanguage::En; }, true},
      {"offline_mode", [](Settings& s) { s.offline_mode = !s.offline_mode; }, true},
      {"phrase_recent_first", [](Settings& s) { s.phrase_recent_first = !s.phrase_recent_first; }, true},
      {"an English app more", [](Settings& s) { s.win_english_apps.push_back("notes.exe"); }, true},
      {"an English app renamed", [](Settings& s) { s.win_english_apps = {"other.exe"}; }, true},
      {"a shortcut", [](Settings& s) { s.shortcuts.voice = Shortcut::off(); }, true},
      {"bo_layout", [](Settings& s) { s.bo_layout = BoLayout::Sambhota; }, true},
      {"key_sound", [](Settings& s) { s.key_sound = !s.key_sound; }, true},
      {"onboarding_done", [](Settings& s) { s.onboarding_done = !s.onboarding_done; }, true},
      {"backdrop", [](Settings& s) { s.backdrop = Backdrop::Desert; }, false},
      {"skin and theme", [](Settings& s) { s.skin = Skin::Pine; s.theme = ThemeMode::Dark; }, false},
      {"voice_mic_id", [](Settings& s) { s.voice_mic_id = "Desk"; }, false},
      {"api_base_url", [](Settings& s) { s.api_base_url = "https://example.org"; }, false},
  };
  Settings before;
  before.win_english_apps = {"notes.exe"};
  for (const Case& c : cases) {
    Settings after = before;
    c.change(after);
    EXPECT_EQ(settings_change_needs_reload(before, after), c.reload) << c.name;
    // Asked the other way round as well, so that taking an app off the list or turning a switch
    // back counts the same as the change itself.
    EXPECT_EQ(settings_change_needs_reload(after, before), c.reload) << c.name << ", back";
  }
}

// The window over a test folder that is also the data root; the interface language of the
// process is put back after each test.
class SettingsSaveTest : public testing::ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    // Copied into a string before setenv, which may invalidate the pointer getenv returned. When
    // the variable is unset the optional stays empty, and TearDown unsets it again rather than
    // leaving an empty value.
    if (const char* old = std::getenv("TAVN_DATA_DIR")) data_dir_before_ = old;
    ::setenv("TAVN_DATA_DIR", dir_.c_str(), 1);
    // An object without keys, so the file exists for every test and no value in it is mistaken for
    // one the test wrote.
    write_settings("{}");
  }
  void TearDown() override {
    settings_file::set_ui_language(UiLanguage::System);
    if (data_dir_before_) {
      ::setenv("TAVN_DATA_DIR", data_dir_before_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_DATA_DIR");
    }
    ActivationTest::TearDown();
  }

  // A state whose pages, page data and text fields carry marks that a page rebuild, a page-data
  // reload and a retirement of the fields each remove.
  SettingsWindowState marked_state() const {
    // Handle 77 belongs to no real window; the tests only look at which list it ends up in. The
    // app mark goes into page_data and not into settings.win_english_apps, so data taken from the
    // settings again cannot bring it back.
    SettingsWindowState state = make_state();
    state.page_models.at(state.current_page).title = "marked";
    state.page_data.english_apps = {"marked.exe"};
    state.text_fields.push_back(TextField{.created = true, .window = WindowHandle{77}, .row_id = "ux.txt.tryout"});
    return state;
  }
  // Judges by the title alone, so the answer means something only for a state that came from
  // marked_state. The same holds for data_reloaded.
  static bool pages_rebuilt(const SettingsWindowState& state) {
    return state.page_models.at(state.current_page).title != "marked";
  }
  static bool data_reloaded(const SettingsWindowState& state) {
    return state.page_data.english_apps != std::vector<std::string>{"marked.exe"};
  }
  // The new title is looked for as queued work, because a save leaves the retitling to the action
  // queue.
  static bool title_queued(const SettingsWindowState& state) {
    for (const PendingAction& action : state.pending_actions) {
      if (std::holds_alternative<pending::RefreshWindowTitle>(action)) return true;
    }
    return false;
  }
  // Reads the file anew on each call, so a value that reached only the state in memory is not
  // taken for a saved one.
  Settings on_disk() const { return settings_file::read_settings_locked(settings_path()); }

  std::optional<std::string> data_dir_before_;
};

TEST_F(SettingsSaveTest, ABackdropOnlyChangeRelaysOutWithoutAReload) {
  SettingsWindowState state = marked_state();
  // The change is made on a copy. state.settings has to keep the old values until the save, or
  // there would be no difference left to act on.
  Settings changed = state.settings;
  changed.backdrop = Backdrop::Desert;
  // An empty result is success; a failed save returns the message to show.
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  EXPECT_EQ(state.settings.backdrop, Backdrop::Desert);
  EXPECT_EQ(on_disk().backdrop, Backdrop::Desert);
  EXPECT_FALSE(pages_rebuilt(state));
  EXPECT_FALSE(data_reloaded(state));
  EXPECT_EQ(state.text_fields.size(), 1U) << "the fields stay";
  // Empty altogether, so neither a retitling nor other follow-up work was queued.
  EXPECT_TRUE(state.pending_actions.empty());
}

TEST_F(SettingsSaveTest, ANewInterfaceLanguageReloadsRetiresTheFieldsAndRetitlesTheWindow) {
  SettingsWindowState state = marked_state();
  Settings changed = state.settings;
  changed.ui_language = UiLanguage::En;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  EXPECT_EQ(state.settings.ui_language, UiLanguage::En);
  EXPECT_EQ(on_disk().ui_language, UiLanguage::En);
  EXPECT_EQ(process_ui_language(), UiLanguage::En) << "the process's lookups follow";
  EXPECT_TRUE(pages_rebuilt(state));
  EXPECT_TRUE(data_reloaded(state));
  EXPECT_TRUE(state.text_fields.empty());
  // Retiring a field takes its record out of text_fields but hands its window handle over to this
  // list. Without the hand-over nothing would know which window is still to be destroyed.
  EXPECT_EQ(state.text_fields_to_destroy, std::vector<WindowHandle>{WindowHandle{77}});
  EXPECT_TRUE(title_queued(state));
  // The title must come from the English tables, so the language has to be switched before the
  // pages are built again; built first, they would carry the titles of the language before.
  EXPECT_EQ(state.page_models.at(state.current_page).title,
            settings_model::page_title(ui_string_tables(UiLanguage::En), current_page_id(state)));
}

TEST_F(SettingsSaveTest, AReloadingChangeOtherThanTheLanguageKeepsTheFieldsAndTheTitle) {
  SettingsWindowState state = marked_state();
  Settings changed = state.settings;
  // key_sound is one of the reloading keys in the table above, which separates what a reload does
  // from what the language adds to it.
  changed.key_sound = !changed.key_sound;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  EXPECT_TRUE(pages_rebuilt(state));
  EXPECT_TRUE(data_reloaded(state));
  EXPECT_EQ(state.text_fields.size(), 1U);
  EXPECT_FALSE(title_queued(state));
}

TEST_F(SettingsSaveTest, TheOfflineModeAndThePaletteFollowTheRecord) {
  SettingsWindowState state = make_state();
  // A copy, taken before the save replaces state.palette.
  const ToolWindowColors light = state.palette;
  Settings changed = state.settings;
  changed.offline_mode = true;
  changed.theme = ThemeMode::Dark;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  EXPECT_TRUE(offline_mode_switch());
  EXPECT_FALSE(state.palette == light);
  // The true asks for the dark variant, matching ThemeMode::Dark in the record; skin and app_theme
  // are as they were, so the theme alone accounts for the difference from the light palette.
  EXPECT_TRUE(state.palette == tool_window_palette(resolve_skin_palette(changed.skin, true), changed.app_theme));
  // Switched back through a second save, which checks the other direction and leaves the
  // process-wide switch off for the tests that follow.
  changed.offline_mode = false;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  EXPECT_FALSE(offline_mode_switch());
}

// The one writer of settings.json.tmp's place is blocked by a folder: the file reads, the write
// fails.
TEST_F(SettingsSaveTest, AnUnwritableFileShowsWhyAndKeepsTheOldValues) {
  write_settings(R"({"backdrop": "tianshan"})");
  SettingsWindowState state = make_state();
  const settings_model::row_kind::Segmented options{{"a", "b", "c"}};
  // One row on the page is enough to compare what is on screen before and after the failure.
  use_page(state, testing::page_of("appearance", {testing::row_of_kind("backdrop", options)}));
  const Settings before = state.settings;
  const std::vector<settings_model::RowValue> shown = current_row_values(state);
  // Made after the state has been read and before the save, at the very path the temporary file
  // would be written to.
  std::filesystem::create_directories(settings_temporary_path(settings_path()));

  Settings changed = state.settings;
  changed.backdrop = Backdrop::Desert;
  const std::optional<std::string> failed = save_settings(state, changed);
  // The same write is tried directly to learn the error text it gives here; it fails in the same
  // way and leaves the file alone, so the wording need not be spelled out in the test.
  const auto reason = settings_file::save_settings_transaction(settings_path(), before, changed);
  ASSERT_FALSE(reason.has_value());
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, text(state, "msg.settings_save_failed") + "\xEF\xBC\x9A" + reason.error());
  // The state takes the new record only once it is written, so after a failure the window and the
  // file still agree.
  EXPECT_EQ(state.settings, before);
  EXPECT_EQ(current_row_values(state), shown) << "the old values stay on screen";
  EXPECT_EQ(on_disk().backdrop, before.backdrop);

  // A picked option whose save fails shows it as the toast.
  EXPECT_TRUE(apply_row_value(state, "backdrop", settings_model::RowValue::choice(2)).toast.has_value());
  // A second attempt starts from the same state as the first, since a failed save changes nothing,
  // and must give the same message that save_settings returned.
  EXPECT_EQ(apply_row_value(state, "backdrop", settings_model::RowValue::choice(2)).toast, failed);
  EXPECT_EQ(state.settings, before);
}

// The window read the file; the service then wrote keys of its own. The window's save of another
// key keeps them, and the window takes the record as written.
TEST_F(SettingsSaveTest, AKeyTheServiceWroteAfterTheWindowsReadSurvivesItsSave) {
  SettingsWindowState state = make_state();
  // If the flag were already on, finding it on after the save would prove nothing.
  ASSERT_FALSE(state.settings.offline_ai_enabled);
  Settings service = on_disk();
  service.offline_ai_enabled = true;
  service.input_language = "mn_cyrl";
  service.clipboard_limit = 50;
  ASSERT_TRUE(write_settings_file(settings_path(), service));

  // This copy is stale: it says offline_ai_enabled is false while the file now says true. Written
  // out whole it would undo the service's change, so only what differs from the window's own
  // earlier record, here backdrop, may be carried into the file.
  Settings changed = state.settings;
  changed.backdrop = Backdrop::Desert;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  const Settings written = on_disk();
  EXPECT_EQ(written.backdrop, Backdrop::Desert);
  EXPECT_TRUE(written.offline_ai_enabled);
  EXPECT_EQ(written.input_language, "mn_cyrl");
  EXPECT_EQ(written.clipboard_limit, 50);
  // Taking over the merged record matters for the next save, which is compared with it.
  EXPECT_EQ(state.settings, written) << "the window shows the record as written";
}

TEST_F(SettingsSaveTest, ASavedRecordIsNormalisedFirst) {
  SettingsWindowState state = make_state();
  Settings changed = state.settings;
  changed.api_base_url = "";
  changed.win_font_size = 200;
  EXPECT_EQ(save_settings(state, changed), std::nullopt);
  // The expected values come from normalize_settings itself, so the test follows its limits
  // instead of repeating them. The file is checked too, as normalising only the state would leave
  // the two apart.
  Settings normal = changed;
  normalize_settings(normal);
  EXPECT_EQ(state.settings.api_base_url, normal.api_base_url);
  EXPECT_EQ(state.settings.win_font_size, normal.win_font_size);
  EXPECT_EQ(on_disk().api_base_url, std::string(kDefaultApiBaseUrl));
}

TEST_F(SettingsSaveTest, TheResetWritesTheDefaultsAndKeepsTheServicesOwnKeys) {
  write_settings(R"({"backdrop": "desert", "win_font_size": 24, "offline_mode": true, "input_language": "mvf"})");
  // The reset gets a path and no state: it deals with the file only, and an open window is brought
  // in line separately.
  const ToastResult result = reset_settings_to_defaults(settings_path());
  EXPECT_EQ(result, (ToastResult{false, localized_text(current_ui_string_tables(), "msg.reset_done")}));
  // The whole record is compared, so a key the reset left out would show up as well as the one it
  // has to keep.
  Settings expected = settings_file::default_settings();
  expected.input_language = "mvf";  // the service's to write
  EXPECT_EQ(on_disk(), expected);
}

TEST_F(SettingsSaveTest, AResetThatCannotWriteGivesTheTransactionsError) {
  write_settings(R"({"win_font_size": 24})");
  std::filesystem::create_directories(settings_temporary_path(settings_path()));
  const ToastResult result = reset_settings_to_defaults(settings_path());
  EXPECT_TRUE(result.error);
  // Only the start is fixed; what follows may carry the system's own wording.
  EXPECT_TRUE(result.text.starts_with(kSettingsTempWriteFailed)) << result.text;
  // The failure comes at the temporary file, before settings.json is replaced, so the old record
  // is still readable.
  EXPECT_EQ(on_disk().win_font_size, 24);
}

// The confirmed reset brings a real window in line with the file as a save does: the process's
// interface language follows the defaults and the pages are built again in it.
class ResetOverWindowTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // Answers yes at once, so the reset does not wait for a person. The asker is shared beyond
    // this test, hence the old one is kept and put back.
    previous_ = set_confirmation_asker([](WindowHandle, const ConfirmationAsk&) { return true; });
  }
  void TearDown() override {
    set_confirmation_asker(previous_);
    // install_action_works registered every built kind; none may outlive the test.
    for (std::size_t kind = 0; kind < std::variant_size_v<PendingAction>; ++kind) register_action_work(kind, {});
    settings_file::set_ui_language(UiLanguage::System);
    SettingsWindowTest::TearDown();
  }
  ConfirmationAsker previous_;
};

TEST_F(ResetOverWindowTest, TheResetRecordIsAppliedAsASavedOne) {
  // Both values differ from the defaults, so each of them shows whether the reset reached the
  // window.
  Settings english = settings_file::default_settings();
  english.ui_language = UiLanguage::En;
  english.onboarding_done = true;
  // Written before create(), because WM_CREATE reads the file into the state.
  ASSERT_TRUE(write_settings_file(settings_path(), english));
  create();
  settings_file::set_ui_language(UiLanguage::En);
  install_action_works(settings_path());
  {
    // The borrow ends with this block, before run_settings_action needs the same state.
    StateBorrow state = window_state_cell().borrow("test");
    ASSERT_EQ(state->settings.ui_language, UiLanguage::En);
    state->page_models.at(state->current_page).title = "marked";
    state->pending_actions.push_back(pending::ResetDefaults{ui_string_tables(UiLanguage::En)});
  }
  run_settings_action(window_);
  EXPECT_EQ(process_ui_language(), UiLanguage::System);
  // Borrowed afresh after the action has run.
  StateBorrow state = window_state_cell().borrow("test");
  EXPECT_EQ(state->settings.ui_language, UiLanguage::System);
  EXPECT_FALSE(state->settings.onboarding_done);
  EXPECT_NE(state->page_models.at(state->current_page).title, "marked") << "the pages are built again";
}

}  // namespace
}  // namespace tavn::settings_window
