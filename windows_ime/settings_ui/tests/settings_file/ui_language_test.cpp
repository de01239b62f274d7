// SPDX-License-Identifier: Apache-2.0
// The settings program's interface language: stored for every lookup, and never through a lock
// that a failing thread left broken.
#include "settings_file/ui_language.h"

#include <gtest/gtest.h>

#include "broken_lock/broken_lock.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_file {
namespace {

class UiLanguageTest : public ::testing::Test {
 protected:
  ~UiLanguageTest() override {
    process_ui_language_lock().clear_poison();
    set_process_ui_language(before_);
  }

  UiLanguage before_ = process_ui_language();
};

TEST_F(UiLanguageTest, TheValueIsWhatLookupsRead) {
  set_ui_language(UiLanguage::Ug);
  EXPECT_EQ(process_ui_language(), UiLanguage::Ug);
  EXPECT_TRUE(current_ui_string_tables().table->rtl);
  set_ui_language(UiLanguage::En);
  EXPECT_EQ(process_ui_language(), UiLanguage::En);
  EXPECT_EQ(current_ui_string_tables().table->code, "en");
}

TEST_F(UiLanguageTest, ABrokenLockStoresNothing) {
  set_ui_language(UiLanguage::Zh);
  testdata::break_lock(process_ui_language_lock());
  set_ui_language(UiLanguage::KkArab);
  // What the lock guards, looked at past the mark: still the value from before it broke.
  EXPECT_EQ(*process_ui_language_lock().lock_ignoring_poison(), UiLanguage::Zh);
  EXPECT_EQ(process_ui_language(), UiLanguage::System);
}

}  // namespace
}  // namespace tavn::settings_file
