// SPDX-License-Identifier: Apache-2.0
// Every catalog key the built pages ask for has its Chinese and English text: built over no
// tables, the pages show their keys, and each of those keys must be in the zh and en documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "log/log_sink.h"
#include "model/page_model_builder.h"
#include "model/sheets.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::for_each_keyed_text;
using testing::no_tables;

// Page data that makes every row appear, with one microphone so its option is walked too, signed
// in with an expired sign-in, sync offered, this computer and another device listed, backups loaded
// and word packs to download, update and remove.
PageData full_page_data() {
  const WordPackEntry offered{.id = "a", .name = "A", .version = 2};
  return PageData{.show_welcome = true,
                  .key_sound = true,
                  .voice_shortcut_text = "Alt+V",
                  .microphones = {{"USB", "usb"}},
                  .account = AccountSummary{"Ann", "Phone"},
                  .signin_expired = true,
                  .sync_devices_available = true,
                  .sync_clipboard_available = true,
                  .sync_lexicon_available = true,
                  .sync_phrases_available = true,
                  .devices = {{.platform = "Windows", .name = "Desk", .current = true},
                              {.platform = "Android", .name = "Phone"}},
                  .backups = std::vector<BackupItem>{{.lang = "mvf", .created_at = "2026", .size_bytes = 1}},
                  .wordpack_state = WordPackState{.lang = "zh",
                                                  .catalog = std::vector<WordPackEntry>{offered, {.id = "b"}},
                                                  .installed = {{.id = "a", .version = 1}}},
                  .offline_page_current = true};
}

// The rows that only other states show: signed out, sign-in unreadable, no sync report, no devices,
// and the phrase page's pinned and unpinned phrases on both of its tabs.
std::vector<PageData> page_data_states() {
  PageData no_devices = full_page_data();
  no_devices.devices.clear();
  PageData phrases = full_page_data();
  phrases.phrases = {{"Thanks", "ty", true}, {"See you", "", false}};
  phrases.clipboard_entries = {{"copied", true}};
  PageData clipboard = phrases;
  clipboard.phrase_tab_clipboard = true;
  return {full_page_data(), PageData{}, PageData{.signin_read_failed = true}, no_devices,
          PageData{.offline_mode = true}, phrases, clipboard};
}

// The offline page's status row names a different key in each account and package state, and its
// capture button one per capture state.
std::vector<PageData> offline_page_data() {
  PageData signed_out{.offline_feature_offered = true};
  PageData loading = signed_out;
  loading.account = AccountSummary{};
  PageData failed = loading;
  failed.offline_status_error = "e";
  PageData capturing = loading;
  capturing.capture_busy = true;
  std::vector<PageData> all = {signed_out, loading, failed, capturing};
  for (const OfflineState state : {OfflineState::unsupported, OfflineState::signed_out, OfflineState::not_downloaded,
                                   OfflineState::downloading, OfflineState::provisioning, OfflineState::ready,
                                   OfflineState::error}) {
    for (const bool enabled : {false, true}) {
      PageData data = loading;
      data.offline_status = OfflineSnapshot{.state = state, .visible = true, .enabled = enabled};
      data.offline_status->langs = {LangStatus{"mvf", OcrAvailability::ready, 0, true},
                                LangStatus{"mn_cyrl", OcrAvailability::ready, 0, true}};
      data.capture_result = "x";
      all.push_back(std::move(data));
    }
  }
  return all;
}

// Every sheet empty and filled: programs listed and built in, a history of its language, a pairing
// code, and the sign-in sheet counting down.
std::vector<PageData> sheet_data() {
  PageData filled;
  filled.english_apps = {"PuTTY"};
  filled.builtin_english_apps = {"cmd"};
  filled.pairing_code = "482913";
  filled.backup_history = BackupHistory{Language::Zh, {"2026-12-25"}};
  filled.code_resend_deadline = std::chrono::steady_clock::time_point{} + std::chrono::seconds(30);
  return {PageData{}, filled};
}

void add_sheet_texts(const UiTables& strings, std::vector<std::string>& texts) {
  for (const PageData& data : sheet_data()) {
    for (int byte = 0; byte <= 255; ++byte) {
      const auto sheet = build_sheet_model(strings, data, static_cast<SheetKind>(byte), {});
      if (sheet) for_each_keyed_text(*sheet, [&](const std::string& text) { texts.push_back(text); });
    }
  }
}

std::vector<std::string> keyed_texts(const UiTables& strings) {
  NullLogSink log;
  std::vector<PageData> walked = page_data_states();
  std::ranges::move(offline_page_data(), std::back_inserter(walked));
  std::vector<std::string> texts;
  for (const PageData& data : walked) {
    for (const SettingsPage& page : build_page_model(strings, data, log)) {
      for_each_keyed_text(page, [&](const std::string& text) { texts.push_back(text); });
    }
  }
  add_sheet_texts(strings, texts);
  return texts;
}

// Catalog keys are dotted ASCII stems; native names, device names and key texts are not. A text
// may carry a native name in full-width brackets after its key, or filled-in values after a space.
std::optional<std::string> catalog_key_of(const std::string& text) {
  static const std::regex key(R"([A-Za-z0-9_]+(\.[A-Za-z0-9_]+)+)");
  const std::string stem = text.substr(0, std::min(text.find("\uFF08"), text.find(' ')));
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
      {"msg.device_self_row Desk Windows", "msg.device_self_row"},
      {"Signed in: Ann", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(catalog_key_of(text), key) << text;
}

}  // namespace
}  // namespace tavn::settings_model
