// SPDX-License-Identifier: Apache-2.0
// The window state of a real run's --render-page --click: its settings taken from settings.json
// with the run's look and API base over them, a click's answer not taken for a sign-in made since
// the window opened, and the run's look kept when an answer makes the window read settings.json.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/account_file.h"
#include "render/click_window_state.h"
#include "render/live_page_data.h"
#include "render/render_context.h"
#include "render/sample_window.h"
#include "row_actions_fixture.h"
#include "settings_file/settings_transaction.h"
#include "window/offline_status_apply.h"
#include "window/settings_save.h"

namespace tavn::settings_render {
namespace {

using settings_window::SettingsWindowState;

// What the window's settings file says: another look than the run's, the offline languages chosen.
constexpr std::string_view kSettingsFile =
    R"({"api_base_url": "http://127.0.0.1:8770", "theme": "light", "ui_language": "zh", "offline_ai_languages": ["mvf", "mn_cyrl"]})";

OfflineSnapshot status_in(OfflineState state) {
  OfflineSnapshot status;
  status.state = state;
  status.visible = true;
  status.langs = {LangStatus{"mn_cyrl", OcrAvailability::available}, LangStatus{"mvf", OcrAvailability::available}};
  return status;
}

class RenderClickStateTest : public settings_window::testing::RowActionsTest {
 protected:
  void SetUp() override {
    RowActionsTest::SetUp();
    write_settings(std::string(kSettingsFile));
    ASSERT_TRUE(store_account_file(dir_ / "account.bin",
                                   AccountRecord{"eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig", "138****0000", false}));
  }

  // The window a real run's click starts from, the page data holding a status of the service.
  SettingsWindowState window(const Settings& settings, OfflineState shown) {
    context_.settings = settings;
    settings_model::PageData data;
    data.offline_feature_offered = true;
    data.offline_status = status_in(shown);
    return sample_window(context_, data, PictureSize{1000, 720, 1.0F});
  }

  RenderContext context_ = make_render_context({.dark = true, .ui_language = static_cast<std::uint8_t>(UiLanguage::En)});
};

TEST_F(RenderClickStateTest, TheRealRunsSettingsAreTheFilesWithTheRunsLookAndApiBase) {
  const Settings live = live_settings(context_.settings, settings_path(), "http://127.0.0.1:8770");
  EXPECT_EQ(live.offline_ai_languages, (std::vector<std::string>{"mvf", "mn_cyrl"}));
  EXPECT_EQ(live.api_base_url, "http://127.0.0.1:8770");
  EXPECT_EQ(live.theme, ThemeMode::Dark);
  EXPECT_EQ(live.ui_language, UiLanguage::En);
  EXPECT_EQ(with_look_of(live, settings_file::read_settings_locked(settings_path())).theme, ThemeMode::Light);
}

// The window's first answer after the click: with the account file noted it is applied; without,
// the watcher takes the file for a new sign-in, reloads and drops the answer and the status.
TEST_F(RenderClickStateTest, AClicksAnswerIsAppliedOnceTheAccountFilesAreNoted) {
  SettingsWindowState state = window(live_settings(context_.settings, settings_path(), "http://127.0.0.1:8770"),
                                     OfflineState::not_downloaded);
  note_account_files(state);
  EXPECT_EQ(state.page_data.offline_status, status_in(OfflineState::not_downloaded)) << "the given status is kept";
  const std::uint64_t request = ++state.jobs.offline_request;
  EXPECT_TRUE(settings_window::apply_offline_status(state, request, true, status_in(OfflineState::downloading)));
  ASSERT_TRUE(state.page_data.offline_status.has_value());
  EXPECT_EQ(state.page_data.offline_status->state, OfflineState::downloading);
}

TEST_F(RenderClickStateTest, TheRunsLookIsKeptOverARereadSettingsFile) {
  const Settings live = live_settings(context_.settings, settings_path(), "http://127.0.0.1:8770");
  SettingsWindowState state = window(live, OfflineState::not_downloaded);
  const ToolWindowColors drawn = state.palette;
  const SampleLook look{live, state.offline_feature};
  // What an offline status's answer does to the window.
  settings_window::apply_saved_settings(state, settings_file::read_settings_locked(settings_path()));
  ASSERT_EQ(state.settings.theme, ThemeMode::Light);
  keep_look(state, look);
  EXPECT_EQ(state.settings.theme, ThemeMode::Dark);
  EXPECT_EQ(state.settings.ui_language, UiLanguage::En);
  EXPECT_TRUE(state.palette == drawn);
  EXPECT_EQ(settings_window::state_ui_tables(state).table, ui_string_tables(UiLanguage::En).table);
  // The rest is the file's.
  EXPECT_EQ(state.settings.api_base_url, "http://127.0.0.1:8770");
  EXPECT_EQ(state.settings.offline_ai_languages, (std::vector<std::string>{"mvf", "mn_cyrl"}));
}

}  // namespace
}  // namespace tavn::settings_render
