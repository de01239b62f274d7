// SPDX-License-Identifier: Apache-2.0
// The settings the page builders read, copied into the page data before a rebuild.
#include "window/page_data_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavn::settings_window {
namespace {

TEST(CopyPageSettings, TakesTheSwitchesTheLayoutAndTheSystemLanguage) {
  Settings settings;
  settings.offline_mode = true;
  settings.key_sound = true;
  settings.phrase_recent_first = false;
  settings.bo_layout = BoLayout::Sambhota;
  settings.input_language = "mvf";
  settings_model::PageData data;
  copy_page_settings(settings, 0x0450, data);
  EXPECT_TRUE(data.offline_mode);
  EXPECT_TRUE(data.key_sound);
  EXPECT_FALSE(data.phrase_recent_first);
  EXPECT_EQ(data.bo_layout, BoLayout::Sambhota);
  EXPECT_EQ(data.input_language, Language::Mvf);
  EXPECT_EQ(data.system_ui_language, 0x0450);

  // A second copy clears what the settings no longer hold.
  copy_page_settings(Settings{}, 0x0409, data);
  EXPECT_FALSE(data.offline_mode);
  EXPECT_FALSE(data.key_sound);
  EXPECT_TRUE(data.phrase_recent_first);
  EXPECT_EQ(data.bo_layout, BoLayout::Monlam);
  EXPECT_EQ(data.input_language, Language::Zh);
  EXPECT_EQ(data.system_ui_language, 0x0409);
}

TEST(CopyPageSettings, TheInputLanguageIsItsCodeOrNone) {
  const std::pair<const char*, std::optional<Language>> cases[] = {
      {"zh", Language::Zh},  {"bo", Language::Bo},      {"mn_cyrl", Language::MnCyrl},
      {"latin", Language::Latin}, {"", std::nullopt}, {"ZH", std::nullopt}, {"mongol", std::nullopt},
  };
  for (const auto& [code, language] : cases) {
    Settings settings;
    settings.input_language = code;
    settings_model::PageData data{.input_language = Language::Ug};
    copy_page_settings(settings, 0x0409, data);
    EXPECT_EQ(data.input_language, language) << code;
  }
}

TEST(CopyPageSettings, LeavesTheLoadedPageDataAlone) {
  settings_model::PageData data{.show_welcome = true, .voice_shortcut_text = "Alt+V", .microphones = {{"USB", "usb"}}};
  copy_page_settings(Settings{}, 0x0409, data);
  EXPECT_TRUE(data.show_welcome);
  EXPECT_EQ(data.voice_shortcut_text, "Alt+V");
  EXPECT_EQ(data.microphones.size(), 1U);
}

}  // namespace
}  // namespace tavn::settings_window
