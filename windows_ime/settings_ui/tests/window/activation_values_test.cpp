// SPDX-License-Identifier: Apache-2.0
// The value half of activation: the slider arithmetic, the rows whose values the window keeps
// itself, the Mongolian script test and the text rule of switches stored as texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "settings_window_fixture.h"
#include "shell/row_values.h"
#include "window/activation.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowValue;

TEST(SliderValueAt, TheTrackMapsOntoTheRangeInSteps) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* name;
    float track_x, width, x;
    std::int64_t min, max, step, value;
  };
  const Case cases[] = {
      {"far left", 0, 200, 0, 0, 100, 1, 0},
      {"far right", 0, 200, 200, 0, 100, 1, 100},
      {"43 % with step 5", 0, 200, 86, 0, 100, 5, 45},
      {"41 % with step 5 rounds down", 0, 200, 82, 0, 100, 5, 40},
      {"half a step rounds away from zero", 0, 200, 5, 0, 100, 5, 5},
      {"left of the track", 0, 200, -50, 0, 100, 1, 0},
      {"right of the track", 0, 200, 250, 0, 100, 1, 100},
      {"a track that starts further right", 100, 200, 150, 0, 100, 1, 25},
      {"a range above zero", 0, 200, 100, 10, 100, 5, 55},
      {"a negative range", 0, 100, 50, -40, -20, 1, -30},
      {"no width", 0, 0, 100, 7, 100, 1, 7},
      {"a negative width", 0, -10, 100, 7, 100, 1, 7},
      {"an empty range", 0, 200, 150, 50, 50, 1, 50},
      {"a range upside down", 0, 200, 150, 50, 10, 1, 50},
      {"step 0 acts as 1", 0, 200, 86, 0, 100, 0, 43},
      {"a negative step acts as 1", 0, 200, 86, 0, 100, -5, 43},
      {"a step past the end stays at the maximum", 0, 200, 200, 0, 100, 30, 90},
      {"a pointer that is no number", 0, 200, std::numeric_limits<float>::quiet_NaN(), 3, 9, 1, 3},
      {"the widest i64 range, far right", 0, 200, 200, 0, kMax, 1, kMax},
      {"the widest i64 range, far left", 0, 200, 0, -1, kMax - 1, 1, -1},
      {"a range that reaches the lowest i64", 0, 200, 200, kMin, -1, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slider_value_at(c.track_x, c.width, c.x, c.min, c.max, c.step), c.value) << c.name;
  }
}

TEST(SwitchText, OnlyTheExactOffTurnsASwitchOn) {
  struct Case {
    const char* text;
    bool on;
  };
  const Case cases[] = {{"Off", true}, {"off", false}, {"OFF", false}, {"On", false},
                        {"", false},   {"Off ", false}, {"Ctrl+Shift+E", false}};
  for (const Case& c : cases) EXPECT_EQ(switch_text_turns_on(c.text), c.on) << '"' << c.text << '"';
}

TEST(MongolianScript, AnyCharacterOfTheMongolianBlock) {
  struct Case {
    const char* name;
    std::string text;
    bool mongolian;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"latin", "hello", false},
      {"U+1800 first of the block", "\xE1\xA0\x80", true},
      {"U+182E", "a\xE1\xA0\xAE", true},
      {"U+18AF last of the block", "\xE1\xA2\xAF", true},
      {"U+18B0 past the block", "\xE1\xA2\xB0", false},
      {"U+17FF before the block", "\xE1\x9F\xBF", false},
      {"cyrillic", "\xD0\x9C\xD0\xBE\xD0\xBD", false},
      {"after a broken byte", "\xFF\xE1\xA0\xAE", true},
      {"a cut-short sequence", "\xE1\xA0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(contains_mongolian_script(c.text), c.mongolian) << c.name;
}

LangStatus installed_language(Language language) {
  LangStatus lang;
  lang.code = std::string(language_code(language));
  lang.ocr = OcrAvailability::installed;
  return lang;
}

class WindowRowValue : public ::testing::Test {
 protected:
  SettingsWindowState state{testing::empty_fonts()};
  RowValue value(std::string_view id) const { return window_row_value(state, id); }
};

TEST_F(WindowRowValue, TheOfflineSwitchFollowsTheServicesStatusWhenItIsKnown) {
  state.settings.offline_ai_enabled = true;
  EXPECT_EQ(value("offline_ai_enabled"), RowValue::toggle(true)) << "the record's while no status is known";
  state.page_data.offline_status = OfflineSnapshot{};
  state.page_data.offline_status->enabled = false;
  EXPECT_EQ(value("offline_ai_enabled"), RowValue::toggle(false));
  state.settings.offline_ai_enabled = false;
  state.page_data.offline_status->enabled = true;
  EXPECT_EQ(value("offline_ai_enabled"), RowValue::toggle(true));
}

TEST_F(WindowRowValue, TheCaptureLanguageIsTheSelectedOneElseTheWindowsElseTheFirst) {
  EXPECT_EQ(value("offline.capture.language"), RowValue::choice(0)) << "no package: an empty list";
  state.page_data.offline_status = OfflineSnapshot{};
  state.page_data.offline_status->state = OfflineState::ready;
  state.page_data.offline_status->langs = {installed_language(Language::Mvf), installed_language(Language::MnCyrl)};
  struct Case {
    const char* name;
    std::optional<Language> selected, window;
    std::size_t choice;
  };
  const Case cases[] = {
      {"the selected one", Language::MnCyrl, Language::Mvf, 1},
      {"a selection outside the list gives the window's", Language::Zh, Language::MnCyrl, 1},
      {"nothing selected gives the window's", std::nullopt, Language::MnCyrl, 1},
      {"neither in the list gives the first", Language::Zh, Language::Latin, 0},
      {"neither given gives the first", std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    state.page_data.capture_language = c.selected;
    state.page_data.input_language = c.window;
    EXPECT_EQ(value("offline.capture.language"), RowValue::choice(c.choice)) << c.name;
  }
}

TEST_F(WindowRowValue, TheMicrophoneCountsFromOneAfterTheSystemDefault) {
  state.page_data.microphones = {{"Desk", "alsa_input.desk"}, {"Headset", "alsa_input.headset"}};
  struct Case {
    const char* id;
    std::size_t choice;
  };
  // voice_mic_id holds the device's id; a shown name is no id.
  const Case cases[] = {{"alsa_input.desk", 1}, {"alsa_input.headset", 2}, {"", 0}, {"Gone", 0}, {"Desk", 0}};
  for (const Case& c : cases) {
    state.settings.voice_mic_id = c.id;
    EXPECT_EQ(value("voice_mic_id"), RowValue::choice(c.choice)) << c.id;
  }
}

TEST_F(WindowRowValue, TypedTextsAndChosenOptionsAreTheWindowsOwn) {
  state.text_values.emplace("ux.txt.phone", "13800000000");
  state.option_choices.emplace("ux.opt.tr_src", 3);
  state.page_data.input_language = Language::Zh;
  struct Case {
    const char* name;
    std::string_view id;
    std::optional<Language> preview;
    RowValue value;
  };
  const Case cases[] = {
      {"a typed text", "ux.txt.phone", std::nullopt, RowValue::text("13800000000")},
      {"a text never typed", "ux.txt.code", std::nullopt, RowValue::text("")},
      {"a chosen option", "ux.opt.tr_src", std::nullopt, RowValue::choice(3)},
      {"the input language zh", "ux.opt.input_lang", std::nullopt, RowValue::choice(2)},
      {"the keyboard follows the input language", "ux.opt.keyboard_lang", std::nullopt, RowValue::choice(2)},
      {"the keyboard's own preview mn_cyrl", "ux.opt.keyboard_lang", Language::MnCyrl, RowValue::choice(1)},
      {"the keyboard's own preview mvf", "ux.opt.keyboard_lang", Language::Mvf, RowValue::choice(0)},
      {"the target language", "ux.opt.tr_dst", std::nullopt, RowValue::choice(1)},
      {"the offline package without a list", "ux.opt.offline_pack", std::nullopt, RowValue::choice(0)},
      {"any other option", "ux.opt.wordpack_lang", std::nullopt, RowValue::choice(0)},
      {"the picture is no row value", "tr.image_preview", std::nullopt, RowValue::none()},
  };
  for (const Case& c : cases) {
    state.page_data.preview_language = c.preview;
    EXPECT_EQ(value(c.id), c.value) << c.name;
  }
  state.page_data.input_language = Language::MnCyrl;
  state.page_data.preview_language.reset();
  EXPECT_EQ(value("ux.opt.input_lang"), RowValue::choice(1));
  state.page_data.input_language = Language::Latin;
  EXPECT_EQ(value("ux.opt.input_lang"), RowValue::choice(0));
  state.option_choices.emplace("ux.opt.tr_dst", 0);
  EXPECT_EQ(value("ux.opt.tr_dst"), RowValue::choice(0)) << "a kept choice comes first";
}

TEST_F(WindowRowValue, EveryOtherRowIsTheRecordsValue) {
  state.settings.key_sound_volume = 35;
  state.settings.sync_clipboard = true;
  for (std::string_view id : {"key_sound_volume", "sync_clipboard", "key.voice", "api_base_url", "no.such.row"}) {
    EXPECT_EQ(value(id), settings_shell::settings_row_value(state.settings, id)) << id;
  }
  EXPECT_EQ(value("key_sound_volume"), RowValue::number(35));
}

}  // namespace
}  // namespace tavn::settings_window
