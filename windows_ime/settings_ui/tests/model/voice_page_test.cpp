// SPDX-License-Identifier: Apache-2.0
// The voice page: its seven rows, the push-to-talk key before and after a reload, and the
// microphone list.
#include "model/voice_page.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::group_starts_of;
using testing::no_tables;
using testing::real_english;
using testing::options_of;
using testing::row_ids_of;
using testing::row_kinds_of;

// Builds the voice page from a string table and a PageData made in memory, then compares the
// finished rows with literal expectations. Each test makes its own page, so no state passes
// between them. Later tests reach rows by index (0 the shortcut, 1 the microphone, 2 the language,
// 3 the punctuation style, 6 the polish switch), so they lean on the order pinned here.
TEST(VoicePage, SevenRowsInOrderWithTheirKindsAndCards) {
  const SettingsPage page = build_voice_page(real_english(), PageData{});
  EXPECT_EQ(page.id, "voice");
  EXPECT_EQ(page.icon, IconKind::Microphone);
  EXPECT_EQ(page.title, "Voice Input");
  EXPECT_EQ(row_ids_of(page),
            (std::vector<std::string_view>{"voice.shortcut", "voice_mic_id", "voice_language", "voice_punct_mode",
                                           "voice_strip_trailing_punct", "voice_digits_to_arabic", "voice_ai_polish"}));
  EXPECT_EQ(row_kinds_of(page),
            (std::vector<RowKindId>{RowKindId::KeyCaps, RowKindId::Dropdown, RowKindId::Dropdown, RowKindId::Dropdown,
                                    RowKindId::Toggle, RowKindId::Toggle, RowKindId::Toggle}));
  // Read as one-based positions, these are the microphone, punctuation style and polish rows; a
  // zero-based index would end at 6 for seven rows.
  EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{2, 4, 7}));
  for (const PageRow& row : page.rows) {
    EXPECT_TRUE(row.enabled);
    EXPECT_FALSE(row.action.has_value());
    EXPECT_FALSE(row.icon.has_value());
  }
}

TEST(VoicePage, LabelsAndOptionTexts) {
  const SettingsPage page = build_voice_page(real_english(), PageData{});
  std::vector<std::string> labels;
  for (const PageRow& row : page.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Push to Talk", "Microphone", "Recognition Language",
                                              "Punctuation style", "Drop Trailing Punctuation",
                                              "Digits as Arabic Numerals", "AI wording cleanup"}));
  EXPECT_EQ(page.rows[6].tip, "Removes filler words and adds punctuation");
  EXPECT_EQ(options_of(page.rows[2]), (std::vector<std::string>{"Follow the Active Input Language",
                                                                "Traditional Mongolian", "Cyrillic Mongolian",
                                                                "Chinese"}));
  EXPECT_EQ(options_of(page.rows[3]),
            (std::vector<std::string>{"Keep As-Is", "No Punctuation", "Native Punctuation"}));
}

// An absent value and an empty one are different: nullopt yields the built-in shortcut, while ""
// yields one empty key text. The whole shortcut stays a single entry, "Ctrl+Shift+S", and is not
// split at the plus signs.
TEST(VoicePage, ThePushToTalkKeyIsTheLoadedTextOrCtrlShiftS) {
  struct Case {
    const char* name;
    std::optional<std::string> loaded;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"before the first reload", std::nullopt, {"Ctrl+Shift+S"}},
      {"a loaded shortcut", "Alt+V", {"Alt+V"}},
      {"a shortcut turned off", "Off", {"Off"}},
      {"an empty text is still the loaded one", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_voice_page(real_english(), PageData{.voice_shortcut_text = c.loaded});
    // get_if gives null when the row holds another kind, so the assertion must stop the case
    // before caps is read.
    const auto* caps = std::get_if<row_kind::KeyCaps>(&page.rows[0].kind);
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->keys, c.keys);
  }
}

// The list is neither sorted nor freed of duplicates: Zeta, Alpha, Zeta stays in that order after
// the default entry, since two devices may share a name and differ only in id.
TEST(VoicePage, TheMicrophoneListStartsWithTheSystemDefaultThenTheScannedOrder) {
  struct Case {
    const char* name;
    std::vector<Microphone> found;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"none found", {}, {"System Default"}},
      {"one", {{"USB Audio", "usb"}}, {"System Default", "USB Audio"}},
      {"in scan order", {{"Zeta", "z1"}, {"Alpha", "a"}, {"Zeta", "z2"}}, {"System Default", "Zeta", "Alpha", "Zeta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_voice_page(real_english(), PageData{.microphones = c.found});
    EXPECT_EQ(options_of(page.rows[1]), c.options);
  }
}

// A title, label or option without a text falls back to its key, which keeps the row recognizable.
TEST(VoicePage, MissingTextsShowTheirKeys) {
  const SettingsPage page = build_voice_page(no_tables(), PageData{});
  EXPECT_EQ(page.title, "sec.voice");
  EXPECT_EQ(page.rows[0].label, "item.key.voice.tip");
  EXPECT_EQ(options_of(page.rows[1]), (std::vector<std::string>{"choice.mic.default"}));
  EXPECT_EQ(options_of(page.rows[2]),
            (std::vector<std::string>{"choice.voice_lang.follow", "lang.mvf", "lang.mn_cyrl", "lang.zh"}));
  // A tip is the exception: with no text it stays empty instead of showing a key.
  EXPECT_EQ(page.rows[6].tip, "");
}

}  // namespace
}  // namespace tavn::settings_model
