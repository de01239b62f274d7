// SPDX-License-Identifier: Apache-2.0
// The window's title set anew in the interface language the window shows now.
#include "window/window_title.h"

#include <gtest/gtest.h>

#include "action_work_fixture.h"
#include "platform/window_system/window_objects.h"

namespace tavn::settings_window {
namespace {

// Checks that the title work gives the window the settings title in the state's current language
// and shows no toast. Each round first spoils the title, then changes the language in the state
// and runs the action, so a match can come only from that run. TearDown takes the registered work
// away before the base fixture's own teardown.
class WindowTitleTest : public testing::ActionWorkTest {
 protected:
  void TearDown() override {
    register_action_work<pending::RefreshWindowTitle>({});
    ActionWorkTest::TearDown();
  }
};

TEST_F(WindowTitleTest, TheTitleFollowsTheWindowsInterfaceLanguage) {
  write_settings(R"({"ui_language": "zh", "onboarding_done": true})");
  create();
  register_window_title_work();
  ASSERT_NE(text_in(UiLanguage::Zh, "app.settings_title"), text_in(UiLanguage::En, "app.settings_title"));
  // English comes twice, so returning to a language shown earlier is covered too.
  for (UiLanguage language : {UiLanguage::En, UiLanguage::Zh, UiLanguage::En}) {
    SCOPED_TRACE(static_cast<int>(language));
    static constexpr char kStale[] = "stale";
    (void)send_message(window_, kWmSetText, 0, reinterpret_cast<std::intptr_t>(kStale));
    ASSERT_EQ(window_text(window_), "stale");
    testing::with_state([language](SettingsWindowState& state) { state.settings.ui_language = language; });
    EXPECT_EQ(run(pending::RefreshWindowTitle{}), testing::kToastBeforeWork) << "no toast";
    EXPECT_EQ(window_text(window_), text_in(language, "app.settings_title"));
  }
  EXPECT_EQ(text_in(UiLanguage::En, "app.settings_title"), "Tavn Type Settings");
}

}  // namespace
}  // namespace tavn::settings_window
