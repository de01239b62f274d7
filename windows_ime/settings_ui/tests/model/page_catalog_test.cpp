// Every catalog key the built pages ask for has its Chinese and English text: built over no
// tables, the pages show their keys, and each of those keys must be in the zh and en documents.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "log/log_sink.h"
#include "model/page_model_builder.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::for_each_keyed_text;
using testing::no_tables;

// Page data that makes every row appear, with one microphone so its option is walked too.
PageData full_page_data() {
  return PageData{.show_welcome = true, .key_sound = true, .voice_shortcut_text = "Alt+V", .microphones = {{"USB"}}};
}

std::vector<std::string> keyed_texts(const UiTables& strings) {
  NullLogSink log;
  std::vector<std::string> texts;
  for (const SettingsPage& page : build_page_model(strings, full_page_data(), log)) {
    for_each_keyed_text(page, [&](const std::string& text) { texts.push_back(text); });
  }
  return texts;
}

// Catalog keys are dotted ASCII stems; native names, device names and key texts are not. A text
// may carry a native name in full-width brackets after its key.
std::optional<std::string> catalog_key_of(const std::string& text) {
  static const std::regex key(R"([A-Za-z0-9_]+(\.[A-Za-z0-9_]+)+)");
  const std::string stem = text.substr(0, text.find("\uFF08"));
  if (!std::regex_match(stem, key)) return std::nullopt;
  return stem;
}

std::set<std::string> asked_keys() {
  std::set<std::string> keys;
  for (const std::string& text : keyed_texts(no_tables())) {
    if (const auto key = catalog_key_of(text)) keys.insert(*key);
  }
  return keys;
}

TEST(PageCatalog, EveryKeyThePagesAskForHasAChineseAndAnEnglishText) {
  const std::set<std::string> keys = asked_keys();
  // The typing, voice and appearance pages alone name well over a hundred keys.
  ASSERT_GT(keys.size(), 100U);
  for (const char* code : {"zh", "en"}) {
    const UiStringTable& table = load_ui_string_tables().at(code);
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
      if (!lookup_text(table, key)) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << code << " lacks " << ::testing::PrintToString(missing);
  }
}

TEST(PageCatalog, WithTheRealCatalogNoTextShowsItsOwnKey) {
  const std::vector<std::string> as_keys = keyed_texts(no_tables());
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    const std::vector<std::string> texts = keyed_texts(ui_string_tables(language));
    ASSERT_EQ(texts.size(), as_keys.size());
    std::vector<std::string> shown_as_keys;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const auto key = catalog_key_of(as_keys[i]);
      if (key && texts[i].starts_with(*key)) shown_as_keys.push_back(texts[i]);
    }
    EXPECT_TRUE(shown_as_keys.empty()) << static_cast<int>(language) << ": "
                                       << ::testing::PrintToString(shown_as_keys);
  }
}

TEST(PageCatalog, TheKeyTestTellsAKeyFromOtherTexts) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"item.game_mode", "item.game_mode"},
      {"recall.morph", "recall.morph"},
      {"choice.ui_language.system\uFF08English\uFF09", "choice.ui_language.system"},
      {"English", std::nullopt},
      {"中文", std::nullopt},
      {"Ctrl+Shift+S", std::nullopt},
      {"Manage…", std::nullopt},
      {"Follow system\uFF08English\uFF09", std::nullopt},
      {"a.", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(catalog_key_of(text), key) << text;
}

}  // namespace
}  // namespace tavn::settings_model
