// SPDX-License-Identifier: Apache-2.0
// The window's title follows the interface language the program set.
#include "shell/window_title.h"

#include <gtest/gtest.h>

#include "settings_file/ui_language.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_shell {
namespace {

// The interface language is state of the whole process, so a test that sets it would affect later
// ones unless it is put back.
class WindowTitleTest : public ::testing::Test {
 protected:
  ~WindowTitleTest() override { set_process_ui_language(before_); }
  // Initialised while the fixture is built, before the test body sets a language; the destructor
  // restores it even after a failed check.
  UiLanguage before_ = process_ui_language();
};

TEST_F(WindowTitleTest, TheTitleIsTheCatalogTextOfTheLanguageSetLast) {
  settings_file::set_ui_language(UiLanguage::En);
  // Kept as a string so that both titles can be compared after the language has changed.
  const std::string english = settings_window_title();
  EXPECT_EQ(english, *lookup_text(*ui_string_tables(UiLanguage::En).table, "app.settings_title"));
  settings_file::set_ui_language(UiLanguage::Zh);
  const std::string chinese = settings_window_title();
  EXPECT_EQ(chinese, *lookup_text(*ui_string_tables(UiLanguage::Zh).table, "app.settings_title"));
  EXPECT_NE(english, chinese);
  EXPECT_NE(chinese, "app.settings_title") << "the key itself means the lookup missed";
}

}  // namespace
}  // namespace tavn::settings_shell
