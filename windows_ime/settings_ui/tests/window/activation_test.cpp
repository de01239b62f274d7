// SPDX-License-Identifier: Apache-2.0
// Activating the item under a point: switches, bits and sliders saved at once (and a failed save
// shown, the window unchanged), the questions and menus queued, disabled rows answered with why,
// page switches that leave stale work behind, shortcut recording and the row tips.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <variant>

#include "activation_fixture.h"
#include "job_test_support.h"
#include "layout/hit_testing.h"
#include "settings_file/settings_transaction.h"
#include "shell/row_values.h"
#include "temp_dir/temp_dir_test.h"
#include "window/activation.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::RowValue;
namespace kinds = settings_model::row_kind;

// An action without a payload; running it is not what these tests look at.
const settings_model::RowAction kAction(settings_model::RowActionKind::Translate);

class OnSettingChanged : public testing::ActivationTest {
 protected:
  // Activates the centre of the item, which must be laid out.
  static bool activate(SettingsWindowState& state, HitKind kind, std::string_view id, std::uint64_t sub = 0) {
    const std::optional<HitItem> item = find_item(state, kind, id, sub);
    EXPECT_TRUE(item.has_value()) << "no item of kind " << static_cast<int>(kind) << " on " << id;
    if (!item) return false;
    return on_setting_changed(state, testing::centre_x(item->rect), testing::centre_y(item->rect));
  }
  std::string file_bytes() const { return testdata::read_file(settings_path()); }
  Settings saved() const { return settings_file::read_settings_locked(settings_path()); }
};

TEST_F(OnSettingChanged, ASwitchStoredAsATextTurnsOnOnlyFromOff) {
  write_settings("{}");
  SettingsWindowState state = make_state();
  const auto shortcut_page = [] { return testing::page_of("shortcut", {testing::row_of_kind("key.voice", kinds::Shortcut{})}); };
  const RowValue standard = settings_shell::settings_row_value(state.settings, "key.voice");
  ASSERT_NE(standard, RowValue::text("Off")) << "the voice key has a shortcut of its own";

  use_page(state, shortcut_page());
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "key.voice"));
  EXPECT_EQ(settings_shell::settings_row_value(state.settings, "key.voice"), RowValue::text("Off"));
  EXPECT_EQ(settings_shell::settings_row_value(saved(), "key.voice"), RowValue::text("Off")) << "saved at once";

  use_page(state, shortcut_page());
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "key.voice"));
  EXPECT_EQ(settings_shell::settings_row_value(state.settings, "key.voice"), standard) << "Off turns it on";
  EXPECT_EQ(settings_shell::settings_row_value(saved(), "key.voice"), standard);
}

TEST_F(OnSettingChanged, TurningClipboardSyncOnAsksFirstAndTurningItOffSavesAtOnce) {
  write_settings(R"({"sync_clipboard": false})");
  SettingsWindowState state = make_state();
  const auto sync_page = [] { return testing::page_of("sync", {testing::row_of_kind("sync_clipboard", kinds::Toggle{})}); };
  use_page(state, sync_page());
  const std::string before = file_bytes();
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "sync_clipboard"));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  EXPECT_TRUE(std::holds_alternative<pending::EnableClipboardSync>(state.pending_actions[0]));
  EXPECT_FALSE(state.settings.sync_clipboard);
  EXPECT_EQ(file_bytes(), before) << "nothing is written before the answer";

  write_settings(R"({"sync_clipboard": true})");
  state = make_state();
  use_page(state, sync_page());
  ASSERT_TRUE(state.settings.sync_clipboard);
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "sync_clipboard"));
  EXPECT_TRUE(state.pending_actions.empty());
  EXPECT_FALSE(state.settings.sync_clipboard);
  EXPECT_FALSE(saved().sync_clipboard);
}

TEST_F(OnSettingChanged, ADisabledRowSaysWhyItDoesNothing) {
  write_settings("{}");
  struct Case {
    const char* name;
    std::string_view page;
    settings_model::PageRow row;
    HitKind kind;
    bool wordpack_busy;
    bool offline_mode;
    std::optional<std::string_view> toast;  // none: nothing happens
  };
  const kinds::Slider slider{.suffix = "", .min = 0, .max = 100, .step = 1};
  const Case cases[] = {
      {"a slider", "appearance", testing::row_of_kind("key_sound_volume", slider, false), HitKind::SliderHit, false,
       true, std::nullopt},
      {"a word-pack task runs", "wordpacks", testing::row_of_kind("hotwords_enabled", kinds::Toggle{}, false),
       HitKind::SwitchHit, true, true, "msg.task_running"},
      {"an offline language while offline mode is off", "wordpacks",
       testing::row_of_kind("offline_lang.mvf", kinds::Toggle{}, false), HitKind::SwitchHit, false, false,
       "msg.offline.busy"},
      {"an offline language in offline mode", "voice", testing::row_of_kind("offline_lang.mvf", kinds::Toggle{}, false),
       HitKind::SwitchHit, false, true, "msg.offline_mode_on"},
      {"a task elsewhere than on the word-pack page", "input", testing::row_of_kind("ai_enabled", kinds::Toggle{}, false),
       HitKind::SwitchHit, true, true, "msg.offline_mode_on"},
      {"a recorder", "shortcut", testing::row_of_kind("key.voice", kinds::Shortcut{}, false), HitKind::ShortcutHit,
       false, true, "msg.offline_mode_on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowState state = make_state();
    use_page(state, testing::page_of(c.page, {c.row}));
    state.page_data.wordpack_busy = c.wordpack_busy;
    state.settings.offline_mode = c.offline_mode;
    const Settings before = state.settings;
    const std::string bytes = file_bytes();
    EXPECT_EQ(activate(state, c.kind, c.row.id), c.toast.has_value());
    EXPECT_EQ(state.toast_text, c.toast ? text(state, *c.toast) : std::string());
    EXPECT_EQ(state.settings, before);
    EXPECT_EQ(file_bytes(), bytes);
    EXPECT_FALSE(state.recording_row.has_value());
    EXPECT_FALSE(state.slider_drag.active);
  }
}

TEST_F(OnSettingChanged, AFailedSaveShowsWhyAndLeavesTheWindowsSettings) {
  write_settings("{}");
  SettingsWindowState state = make_state();
  use_page(state, testing::page_of("input", {testing::row_of_kind("ai_enabled", kinds::Toggle{})}));
  const Settings before = state.settings;
  // A file that is no settings record is not replaced by one.
  write_settings("not a settings record");
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "ai_enabled"));
  const std::string prefix = text(state, "msg.settings_save_failed") + "\xEF\xBC\x9A";
  EXPECT_TRUE(state.toast_text.starts_with(prefix)) << state.toast_text;
  EXPECT_GT(state.toast_text.size(), prefix.size()) << "the error follows";
  EXPECT_EQ(state.settings, before);
  EXPECT_EQ(file_bytes(), "not a settings record");
}

TEST_F(OnSettingChanged, ASaveBlockedByAFolderInThePlaceOfTheFileFailsToo) {
  SettingsWindowState state = make_state();
  use_page(state, testing::page_of("input", {testing::row_of_kind("ai_enabled", kinds::Toggle{})}));
  std::filesystem::create_directories(dir_ / "blocked" / "settings.json");
  state.settings_path = dir_ / "blocked" / "settings.json";
  const Settings before = state.settings;
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "ai_enabled"));
  EXPECT_TRUE(state.toast_text.starts_with(text(state, "msg.settings_save_failed") + "\xEF\xBC\x9A"))
      << state.toast_text;
  EXPECT_EQ(state.settings, before);
}

TEST_F(OnSettingChanged, TheSkinTakesOnlyItsThirteenOptions) {
  write_settings("{}");
  SettingsWindowState state = make_state();
  const Settings before = state.settings;
  const std::string bytes = file_bytes();
  for (const RowValue& value : {RowValue::choice(13), RowValue::choice(99), RowValue::number(2), RowValue::text("x")}) {
    EXPECT_EQ(apply_row_value(state, "skin", value), RowValueResult{});
  }
  EXPECT_EQ(state.settings, before);
  EXPECT_EQ(file_bytes(), bytes);
  const RowValueResult last = apply_row_value(state, "skin", RowValue::choice(12));
  EXPECT_EQ(last, (RowValueResult{std::nullopt, true}));
  EXPECT_EQ(settings_shell::settings_row_value(state.settings, "skin"), RowValue::choice(12));
  EXPECT_EQ(settings_shell::settings_row_value(saved(), "skin"), RowValue::choice(12));
  EXPECT_EQ(apply_row_value(state, "skin", RowValue::choice(12)), RowValueResult{}) << "the same skin changes nothing";
}

TEST_F(OnSettingChanged, LeavingTheTranslatePageMakesItsWorkStaleAndEndsAHold) {
  SettingsWindowState state = make_state();
  use_pages(state, {testing::plain_page("translate", "Translate"), testing::plain_page("input", "Input"),
                    testing::plain_page("about", "About")},
            "translate");
  state.jobs.translation_generation = 7;
  state.page_data.translating = true;
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  state.press_and_hold.capture_cancel = cancel;
  state.press_and_hold.capture_running = true;
  state.toast_text = "saved";
  state.scroll_offset = 30.0F;
  EXPECT_TRUE(activate(state, HitKind::NavHit, "input"));
  EXPECT_EQ(current_page_id(state), "input");
  EXPECT_EQ(state.jobs.translation_generation, 8U);
  EXPECT_FALSE(state.page_data.translating);
  EXPECT_TRUE(cancel->load()) << "the capture's worker sees the cancel";
  EXPECT_EQ(state.press_and_hold.capture_cancel, nullptr);
  EXPECT_FALSE(state.press_and_hold.capture_running);
  EXPECT_TRUE(state.toast_text.empty());
  EXPECT_EQ(state.scroll_offset, 0.0F);

  // Another page left behind keeps the translations current, but still ends a capture.
  const auto second = std::make_shared<std::atomic<bool>>(false);
  state.press_and_hold.capture_cancel = second;
  state.press_and_hold.capture_running = true;
  state.page_data.translating = true;
  EXPECT_TRUE(activate(state, HitKind::NavHit, "about"));
  EXPECT_EQ(current_page_id(state), "about");
  EXPECT_EQ(state.jobs.translation_generation, 8U);
  EXPECT_TRUE(state.page_data.translating);
  EXPECT_TRUE(second->load());
}

TEST_F(OnSettingChanged, TheCurrentPageClickedAgainOnlyRelaysOut) {
  SettingsWindowState state = make_state();
  use_pages(state, {testing::plain_page("translate", "Translate"), testing::plain_page("input", "Input")}, "translate");
  state.jobs.translation_generation = 3;
  state.toast_text = "kept";
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  state.press_and_hold.capture_cancel = cancel;
  // The layout made again keeps the offset inside the content, which here all fits.
  state.scroll_offset = 500.0F;
  EXPECT_TRUE(activate(state, HitKind::NavHit, "translate"));
  EXPECT_EQ(current_page_id(state), "translate");
  EXPECT_EQ(state.scroll_offset, 0.0F) << "relaid out";
  EXPECT_EQ(state.jobs.translation_generation, 3U);
  EXPECT_EQ(state.toast_text, "kept");
  EXPECT_FALSE(cancel->load());
}

TEST_F(OnSettingChanged, ASliderPressSavesTheValueUnderThePointerAndStartsADrag) {
  write_settings("{}");
  const kinds::Slider slider{.suffix = "%", .min = 10, .max = 100, .step = 5};
  const auto slider_page = [&] { return testing::page_of("appearance", {testing::row_of_kind("key_sound_volume", slider)}); };
  struct Case {
    const char* name;
    bool rtl;
    bool right_end;
    std::int64_t value;
  };
  const Case cases[] = {
      {"far left", false, false, 10},
      {"far right", false, true, 100},
      {"far left, right to left", true, false, 100},
      {"far right, right to left", true, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowState state = make_state();
    if (c.rtl) state.settings.ui_language = UiLanguage::Ug;
    use_page(state, slider_page());
    ASSERT_EQ(state.layout.rtl, c.rtl);
    const HitItem track = find_item(state, HitKind::SliderHit, "key_sound_volume").value();
    const float x = c.right_end ? track.rect.right() - 0.5F : track.rect.x;
    EXPECT_TRUE(on_setting_changed(state, x, testing::centre_y(track.rect)));
    EXPECT_EQ(state.settings.key_sound_volume, c.value);
    EXPECT_EQ(saved().key_sound_volume, c.value);
    EXPECT_TRUE(state.slider_drag.active);
    EXPECT_EQ(state.slider_drag.row, track.row);
  }
}

TEST_F(OnSettingChanged, ASliderWhoseSaveFailsShowsWhyAndStartsNoDrag) {
  write_settings("{}");
  SettingsWindowState state = make_state();
  const kinds::Slider slider{.suffix = "%", .min = 10, .max = 100, .step = 5};
  use_page(state, testing::page_of("appearance", {testing::row_of_kind("key_sound_volume", slider)}));
  write_settings("not a settings record");
  EXPECT_TRUE(activate(state, HitKind::SliderHit, "key_sound_volume"));
  EXPECT_TRUE(state.toast_text.starts_with(text(state, "msg.settings_save_failed"))) << state.toast_text;
  EXPECT_FALSE(state.slider_drag.active);
}

TEST_F(OnSettingChanged, ABitOptionFlipsItsBitOfTheMask) {
  write_settings(R"({"zh_fuzzy_mask": 5})");
  SettingsWindowState state = make_state();
  const auto mask_page = [] {
    return testing::page_of("zh_fuzzy", {testing::row_of_kind("zh_fuzzy_mask", kinds::MaskChecks{{"a", "b", "c"}})});
  };
  struct Step {
    std::uint64_t bit;
    std::uint32_t mask;
  };
  for (const Step step : {Step{1, 7}, Step{0, 6}, Step{2, 2}, Step{2, 6}}) {
    use_page(state, mask_page());
    EXPECT_TRUE(activate(state, HitKind::MaskHit, "zh_fuzzy_mask", step.bit));
    EXPECT_EQ(state.settings.zh_fuzzy_mask, step.mask) << "bit " << step.bit;
  }
  EXPECT_EQ(saved().zh_fuzzy_mask, 6U);
}

TEST_F(OnSettingChanged, TheOfflineSwitchCarriesTheStatusAlongAndTheHotWordSwitchItsLine) {
  write_settings(R"({"offline_ai_enabled": false, "hotwords_enabled": true})");
  SettingsWindowState state = make_state();
  state.page_data.offline_status = OfflineSnapshot{};
  use_page(state, testing::page_of("offline_ai", {testing::row_of_kind("offline_ai_enabled", kinds::Toggle{})}));
  {
    testing::EmptyJobQueue queue;
    testing::ScriptedJobRoute route(Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}});
    testing::JoiningJobStarter starter;
    EXPECT_TRUE(activate(state, HitKind::SwitchHit, "offline_ai_enabled"));
    EXPECT_TRUE(state.settings.offline_ai_enabled);
    EXPECT_TRUE(state.page_data.offline_status->enabled);
    starter.join_all();
    EXPECT_EQ(route.actions(), std::vector<ControlAction>{control_action::OfflineSetEnabled{true}})
        << "the service is told after the save";
  }

  const auto hotword_page = [] {
    settings_model::PageRow hot_words = testing::row_of_kind("hotwords_enabled", kinds::Toggle{});
    hot_words.sub = "1200";
    return testing::page_of("wordpacks", {std::move(hot_words)});
  };
  state.page_data.hotwords_line = "1200";
  use_page(state, hotword_page());
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "hotwords_enabled"));
  EXPECT_FALSE(state.settings.hotwords_enabled);
  EXPECT_TRUE(state.page_data.hotwords_line.empty()) << "the count of words no longer used goes";
  const std::optional<std::uint64_t> shown = row_index(state, "hotwords_enabled");
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(state.page_models.at(state.current_page).rows.at(*shown).sub.empty()) << "and the page shows it gone";
  state.page_data.hotwords_line = "1200";
  use_page(state, hotword_page());
  EXPECT_TRUE(activate(state, HitKind::SwitchHit, "hotwords_enabled"));
  EXPECT_TRUE(state.settings.hotwords_enabled);
  EXPECT_EQ(state.page_data.hotwords_line, "1200");
}

TEST_F(OnSettingChanged, WordPackButtonsQueueTheRemovalOrSayWhyTheyAreDisabled) {
  SettingsWindowState state = make_state();
  kinds::WordPack pack{.lang = "mvf", .pack_id = "news", .name = "News", .buttons = {}};
  pack.buttons = {{"Download", true, 2}, {"Remove", true, 4}, {"Enable", false, 1}};
  use_page(state, testing::page_of("wordpacks", {testing::row_of_kind("dyn.row", pack)}));

  EXPECT_TRUE(activate(state, HitKind::ChipHit, "dyn.row", 1));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  const auto* removal = std::get_if<pending::RemoveWordPack>(&state.pending_actions[0]);
  ASSERT_NE(removal, nullptr);
  EXPECT_EQ(removal->language_code, "mvf");
  EXPECT_EQ(removal->pack_id, "news");
  EXPECT_EQ(removal->shown_name, "News");
  state.pending_actions.clear();

  struct Case {
    bool busy;
    std::string_view toast;
  };
  for (const Case c : {Case{true, "msg.task_running"}, Case{false, "msg.offline_mode_on"}}) {
    state.page_data.wordpack_busy = c.busy;
    state.toast_text.clear();
    EXPECT_TRUE(activate(state, HitKind::ChipHit, "dyn.row", 2));
    EXPECT_EQ(state.toast_text, text(state, c.toast));
    EXPECT_TRUE(state.pending_actions.empty());
  }
}

TEST_F(OnSettingChanged, MenusRecordersAndHandlesAreTakenWithoutSavingAnything) {
  write_settings("{}");
  SettingsWindowState state = make_state();
  settings_model::PageRow movable = testing::row_of_kind("dyn.row", kinds::Toggle{});
  movable.reorder = true;
  use_page(state, testing::page_of("input", {testing::row_of_kind("win_candidate_layout", kinds::Dropdown{{"a", "b"}}),
                                             testing::row_of_kind("key.voice", kinds::Shortcut{}), movable,
                                             testing::row_of_kind("ux.txt.name", kinds::TextField{})}));
  const std::string bytes = file_bytes();

  const HitItem menu = find_item(state, HitKind::DropdownHit, "win_candidate_layout").value();
  EXPECT_TRUE(activate(state, HitKind::DropdownHit, "win_candidate_layout"));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  const auto* popup = std::get_if<pending::ChoicePopup>(&state.pending_actions[0]);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ((settings_layout::Rect{popup->x, popup->y, popup->width, popup->height}), menu.rect);
  EXPECT_EQ(popup->row, menu.row);

  EXPECT_TRUE(activate(state, HitKind::ShortcutHit, "key.voice"));
  EXPECT_EQ(state.recording_row, "key.voice");
  EXPECT_TRUE(activate(state, HitKind::GripHit, "dyn.row")) << "the phrase drag takes the handle";
  EXPECT_FALSE(state.recording_row.has_value()) << "any activation ends recording";
  EXPECT_FALSE(activate(state, HitKind::FieldHit, "ux.txt.name")) << "the native field takes the press";
  EXPECT_EQ(file_bytes(), bytes);
}

TEST_F(OnSettingChanged, APressOnNothingAnswersWhetherItEndedRecording) {
  SettingsWindowState state = make_state();
  use_page(state, testing::page_of("shortcut", {testing::row_of_kind("key.voice", kinds::Shortcut{})}));
  const settings_layout::Rect body = state.layout.body_rect;
  const float x = body.x + 2.0F;
  const float y = body.bottom() - 2.0F;
  ASSERT_EQ(settings_layout::hit_test(state.layout, x, y), nullptr);
  EXPECT_TRUE(activate(state, HitKind::ShortcutHit, "key.voice"));
  ASSERT_TRUE(state.recording_row.has_value());
  EXPECT_TRUE(on_setting_changed(state, x, y)) << "recording stopped";
  EXPECT_FALSE(state.recording_row.has_value());
  EXPECT_FALSE(on_setting_changed(state, x, y));
}

TEST_F(OnSettingChanged, ListEntriesAndTextRowButtons) {
  SettingsWindowState state = make_state();
  kinds::ListItem list;
  list.buttons = {{"Edit", kAction, true}, {"Delete", kAction, false}};
  kinds::TextFieldButton send{.button_label = "Send", .button_action = kAction, .button_enabled = false, .button_id = "tr.send"};
  use_page(state, testing::page_of("phrase", {testing::row_of_kind("dyn.row", list),
                                              testing::row_of_kind("ux.txt.input", send)}));
  EXPECT_TRUE(activate(state, HitKind::SideButtonHit, "dyn.row", 0));
  EXPECT_FALSE(activate(state, HitKind::SideButtonHit, "dyn.row", 1)) << "a disabled entry does nothing";
  EXPECT_TRUE(activate(state, HitKind::SideButtonHit, "ux.txt.input", 0));
  EXPECT_EQ(state.focused_item_id, "tr.send") << "the text row's button is focused by its own id";
}

TEST_F(OnSettingChanged, ATipIconShowsItsTipAndKeepsRecording) {
  SettingsWindowState state = make_state();
  settings_model::PageRow tipped = testing::row_of_kind("ai_enabled", kinds::Toggle{});
  tipped.tip = "What this does";
  use_page(state, testing::page_of("input", {testing::row_of_kind("key.voice", kinds::Shortcut{}), tipped}));
  ASSERT_EQ(state.layout.tip_icons.size(), 2U);
  ASSERT_TRUE(state.layout.tip_icons[1].has_value());
  state.recording_row = "key.voice";
  const bool switched = state.settings.ai_enabled;
  const settings_layout::Rect icon = *state.layout.tip_icons[1];
  EXPECT_TRUE(on_setting_changed(state, testing::centre_x(icon), testing::centre_y(icon)));
  EXPECT_EQ(state.shown_tip, (ShownTip{1, TipMode::pointer}));
  EXPECT_EQ(state.focused_item_id, "tip.ai_enabled");
  EXPECT_EQ(state.recording_row, "key.voice");
  EXPECT_EQ(state.settings.ai_enabled, switched) << "the switch under the icon's row stays";

  // A press elsewhere hides it.
  EXPECT_TRUE(activate(state, HitKind::ShortcutHit, "key.voice"));
  EXPECT_EQ(state.shown_tip.mode, TipMode::none);
}

TEST_F(OnSettingChanged, NothingIsActivatedUnderADialogOrBesideASheet) {
  SettingsWindowState state = make_state();
  use_pages(state, {testing::plain_page("input", "Input"), testing::plain_page("about", "About")}, "input");
  state.confirm_dialog = ConfirmDialog{};
  EXPECT_FALSE(activate(state, HitKind::NavHit, "about"));
  EXPECT_EQ(current_page_id(state), "input");
  state.confirm_dialog.reset();

  const HitItem about = find_item(state, HitKind::NavHit, "about").value();
  state.layout.sheet_rect = settings_layout::Rect{about.rect.right() + 10.0F, 0.0F, 200.0F, 200.0F};
  EXPECT_FALSE(activate(state, HitKind::NavHit, "about"));
  EXPECT_EQ(current_page_id(state), "input");
}

}  // namespace
}  // namespace tavn::settings_window
