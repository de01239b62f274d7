// SPDX-License-Identifier: Apache-2.0
// The page data the window reads from a data folder: release offer, account and its identity,
// phrases, clipboard, English apps, mirrored settings, offline offer and translation recents.
#include "window/page_data_reload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../../../service/tests/account/account_fixture.h"
#include "account/account_file.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "net_records/clipboard_history.h"
#include "phrase/phrase_file.h"
#include "platform/named_mutex.h"
#include "platform/native_machine.h"
#include "settings_window_fixture.h"
#include "store/settings_store.h"
#include "store/translation_recents_file.h"
#include "window/account_reload.h"
#include "window/page_jobs.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

ReleaseInfo release(std::uint32_t version_code, std::string url, std::string sha256 = std::string(kSha)) {
  return ReleaseInfo{.version_code = version_code,
                     .version_name = "1.2.0",
                     .download_url = std::move(url),
                     .sha256 = std::move(sha256),
                     .size = 1024,
                     .notes = "notes",
                     .min_supported_code = 0};
}

std::string this_channel() {
  const auto channel = update_channel_key(native_machine());
  return channel ? std::string(*channel) : std::string("none");
}

PhraseEntry phrase(std::string id, std::string text, std::string shortcut, std::int64_t sort_order, bool pinned,
                   std::int64_t last_used = 0) {
  return PhraseEntry{.id = std::move(id),
                     .text = std::move(text),
                     .shortcut = std::move(shortcut),
                     .sort_order = sort_order,
                     .pinned = pinned,
                     .last_used = last_used};
}

std::vector<std::string> ids_of(const std::vector<settings_model::PhraseItem>& items) {
  std::vector<std::string> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

std::size_t microphone_listings(const SettingsWindowState& state) {
  std::size_t n = 0;
  for (const PendingAction& action : state.pending_actions) n += std::holds_alternative<pending::ListMicrophones>(action);
  return n;
}

class PageDataReload : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    state_.emplace(testing::empty_fonts());
    prepare(*state_);
  }
  void TearDown() override {
    state_.reset();
    AccountDirTest::TearDown();
  }

  // A window state over the test folder, in English.
  void prepare(SettingsWindowState& state) const {
    state.data_dir = dir_;
    state.client_config_path = dir_ / "client-config.json";
    state.settings.ui_language = UiLanguage::En;
  }

  SettingsWindowState& state() { return *state_; }

 public:
  // Open to the cases' lambdas, which reach the fixture through a reference.
  fs::path account_path() const { return data_paths_in(dir_).account; }
  void sign_in(const std::string& token, const std::string& phone, bool signed_out = false) const {
    ASSERT_TRUE(store_account_file(account_path(), AccountRecord{token, phone, signed_out}));
  }
  void write_phrases(const PhraseTable& table) const {
    testdata::write_file(data_paths_in(dir_).phrases, phrases_file_text(table));
  }
  void write_version_check(const UpdateCheck& check) const {
    testdata::write_file(dir_ / std::string(kVersionCheckFileName), version_check_json(check));
  }
  fs::path recents_path() const { return dir_ / std::string(kRecentsFileName); }

 protected:

  // What the account-change step drops, set so that it shows whether it ran.
  static void hold_offline_data(SettingsWindowState& state) {
    state.page_data.offline_status.emplace().enabled = true;
    state.page_data.offline_status_error = "status failed";
    state.page_data.capture_result = "ᠮᠣᠩᠭᠣᠯ";
    state.page_data.capture_busy = true;
    state.page_data.capture_result_language = Language::MnCyrl;
    state.jobs.offline_refreshing = true;
    state.jobs.offline_request = 5;
    state.jobs.offline_applied_request = 2;
    state.jobs.screenshot_request = 3;
  }
  // Whether the account-change step ran over what hold_offline_data set.
  static bool offline_data_dropped(const SettingsWindowState& state) {
    const auto& data = state.page_data;
    const bool dropped = !data.offline_status && data.offline_status_error.empty() && !data.capture_result &&
                         !data.capture_busy && data.capture_result_language == Language::Mvf &&
                         !state.jobs.offline_refreshing && state.jobs.offline_request == 6 &&
                         state.jobs.offline_applied_request == 6 && state.jobs.screenshot_request == 4;
    const bool kept = data.offline_status && data.offline_status_error == "status failed" && data.capture_result &&
                      data.capture_busy && state.jobs.offline_refreshing && state.jobs.offline_request == 5 &&
                      state.jobs.offline_applied_request == 2 && state.jobs.screenshot_request == 3;
    EXPECT_NE(dropped, kept) << "partly dropped";
    return dropped;
  }

  std::optional<SettingsWindowState> state_;
};

TEST_F(PageDataReload, TheFirstReloadRunsTheAccountChangeAndASecondWithNothingChangedDoesNot) {
  sign_in(testdata::token_for_user(7), "138****0001");
  hold_offline_data(state());
  reload_page_data(state());
  EXPECT_TRUE(offline_data_dropped(state()));
  ASSERT_TRUE(state().account_identity);
  EXPECT_EQ(state().account_identity->api_base, state().settings.api_base_url);
  EXPECT_EQ(state().account_identity->access_token, testdata::token_for_user(7));
  EXPECT_FALSE(state().account_identity->token_unusable);

  hold_offline_data(state());
  reload_page_data(state());
  EXPECT_FALSE(offline_data_dropped(state()));
}

TEST_F(PageDataReload, AnyPartOfTheIdentityChangedRunsTheAccountChange) {
  const std::string token = testdata::token_for_user(7);
  struct Case {
    const char* name;
    std::function<void(PageDataReload&, SettingsWindowState&)> change;
    bool account_change;
  };
  const std::vector<Case> cases = {
      {"nothing", [](PageDataReload&, SettingsWindowState&) {}, false},
      {"api_base_url alone",
       [](PageDataReload&, SettingsWindowState& s) { s.settings.api_base_url = "https://api.example.org"; }, true},
      {"another sign-in", [](PageDataReload& t, SettingsWindowState&) { t.sign_in(testdata::token_for_user(8), "139"); },
       true},
      {"signed out by a server",
       [token](PageDataReload& t, SettingsWindowState&) { t.sign_in(token, "138****0001", true); }, true},
      {"signed out here", [](PageDataReload& t, SettingsWindowState&) { fs::remove(t.account_path()); }, true},
      {"the same login with another phone text",
       [token](PageDataReload& t, SettingsWindowState&) { t.sign_in(token, "138****9999"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in(token, "138****0001");
    SettingsWindowState state(testing::empty_fonts());
    prepare(state);
    reload_page_data(state);
    c.change(*this, state);
    hold_offline_data(state);
    reload_page_data(state);
    EXPECT_EQ(offline_data_dropped(state), c.account_change);
  }
}

TEST_F(PageDataReload, TheAccountFieldsFollowTheFile) {
  const std::string expired = testdata::token_for_user(7, ",\"exp\":1000");
  const std::string later = testdata::token_for_user(7, ",\"exp\":99999999999");
  struct Case {
    const char* name;
    std::function<void(PageDataReload&)> write;
    std::optional<std::string> phone;
    bool token_unusable;
    bool unreadable;
  };
  const std::vector<Case> cases = {
      {"no file", [](PageDataReload&) {}, std::nullopt, false, false},
      {"signed in", [](PageDataReload& t) { t.sign_in(testdata::token_for_user(7), "138****0001"); }, "138****0001",
       false, false},
      {"not expired yet", [later](PageDataReload& t) { t.sign_in(later, "138****0001"); }, "138****0001", false, false},
      {"expired", [expired](PageDataReload& t) { t.sign_in(expired, "138****0001"); }, "138****0001", true, false},
      {"marked signed out", [](PageDataReload& t) { t.sign_in(testdata::token_for_user(7), "138", true); }, "138", true,
       false},
      {"not decryptable", [](PageDataReload& t) { testdata::write_file(t.account_path(), "v1\nplain\n138\nfalse"); },
       std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(account_path());
    c.write(*this);
    SettingsWindowState state(testing::empty_fonts());
    prepare(state);
    reload_page_data(state);
    EXPECT_EQ(state.account_phone, c.phone);
    EXPECT_EQ(state.token_unusable, c.token_unusable);
    EXPECT_EQ(state.account_file_unreadable, c.unreadable);
    EXPECT_EQ(state.account_file_stamp.present, fs::exists(account_path()));
    EXPECT_EQ(state.page_data.account.has_value(), c.phone.has_value());
    if (state.page_data.account) {
      EXPECT_EQ(state.page_data.account->label, c.phone);
    }
    EXPECT_EQ(state.page_data.signin_expired, c.token_unusable);
    EXPECT_EQ(state.page_data.signin_read_failed, c.unreadable);
  }
}

TEST_F(PageDataReload, ABusyAccountMutexKeepsThePreviousAccountFieldsAndStampAfter250Ms) {
  sign_in(testdata::token_for_user(7), "138****0001");
  reload_page_data(state());
  const FileStamp first_stamp = state().account_file_stamp;
  ASSERT_TRUE(first_stamp.present);

  // Another program signs in as someone else and is still holding the mutex.
  sign_in(testdata::token_for_user(8), "139****0002");
  const auto lock_file = account_mutex_path(account_path());
  ASSERT_TRUE(lock_file) << lock_file.error();
  std::optional<NamedMutexHold> other = std::move(take_named_mutex(*lock_file, 0ms).value());
  hold_offline_data(state());
  const auto started = std::chrono::steady_clock::now();
  reload_page_data(state());
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 2500ms);
  EXPECT_EQ(state().account_phone, "138****0001");
  ASSERT_TRUE(state().page_data.account);
  EXPECT_EQ(state().page_data.account->label, "138****0001");
  EXPECT_EQ(state().account_identity->access_token, testdata::token_for_user(7));
  EXPECT_EQ(state().account_file_stamp, first_stamp);
  EXPECT_FALSE(offline_data_dropped(state()));

  // Released: the next reload sees the new login.
  other.reset();
  reload_page_data(state());
  EXPECT_EQ(state().account_phone, "139****0002");
  EXPECT_NE(state().account_file_stamp, first_stamp);
  EXPECT_EQ(state().account_file_stamp, file_stamp(account_path()));
  EXPECT_TRUE(offline_data_dropped(state()));
}

TEST_F(PageDataReload, PhraseRowsAreOneLineWithTheirPinAndAbbreviationInTheDetail) {
  write_phrases({{"p_tabs", phrase("p_tabs", "a\tb\nc", "", 0, false)},
                 {"p_pin", phrase("p_pin", "pinned", "", 1, true)},
                 {"p_pin_k", phrase("p_pin_k", "pinned k", "k", 2, true)},
                 {"p_code", phrase("p_code", "coded", "ty", 3, false)}});
  struct Case {
    UiLanguage language;
    std::vector<std::string> details;
  };
  const std::vector<Case> cases = {
      {UiLanguage::En, {"Pinned", "Pinned \u00B7 Abbreviation (optional) k", "", "Abbreviation (optional) ty"}},
      {UiLanguage::Zh, {"已置顶", "已置顶 \u00B7 缩写（可选） k", "", "缩写（可选） ty"}},
  };
  for (const Case& c : cases) {
    state().settings.ui_language = c.language;
    reload_page_data(state());
    const auto& rows = state().page_data.phrases;
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(ids_of(rows), (std::vector<std::string>{"p_pin", "p_pin_k", "p_tabs", "p_code"}));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].detail, c.details[i]) << i;
  }
  const auto& rows = state().page_data.phrases;
  EXPECT_EQ(rows[2].text, "a b c");
  EXPECT_EQ(rows[1].text, "pinned k");
  EXPECT_EQ(rows[1].shortcut, "k");
  EXPECT_TRUE(rows[0].pinned);
  EXPECT_FALSE(rows[2].pinned);
}

TEST_F(PageDataReload, RecentlyUsedFirstPutsUsedUnpinnedPhrasesNewestFirstAfterThePinnedOnes) {
  write_phrases({{"a", phrase("a", "never used", "", 0, false)},
                 {"b", phrase("b", "used early", "", 1, false, 100)},
                 {"c", phrase("c", "pinned, used late", "", 2, true, 900)},
                 {"d", phrase("d", "used late", "", 3, false, 500)},
                 {"e", phrase("e", "pinned, never used", "", 4, true)},
                 {"f", phrase("f", "also never used", "", 5, false)}});
  struct Case {
    bool recent_first;
    std::vector<std::string> order;
  };
  for (const Case& c : {Case{false, {"c", "e", "a", "b", "d", "f"}}, Case{true, {"c", "e", "d", "b", "a", "f"}}}) {
    SCOPED_TRACE(c.recent_first);
    state().settings.phrase_recent_first = c.recent_first;
    reload_page_data(state());
    EXPECT_EQ(ids_of(state().page_data.phrases), c.order);
    EXPECT_EQ(state().phrase_order_recent, c.recent_first);
    EXPECT_EQ(state().page_data.phrase_recent_first, c.recent_first);
  }
}

TEST_F(PageDataReload, AnOpenEditKeepsItsRowOrEndsWhenThePhraseIsGone) {
  write_phrases({{"p_one", phrase("p_one", "one", "", 0, false)}, {"p_two", phrase("p_two", "two", "", 1, true)}});
  state().edited_phrase_id = "p_one";
  reload_page_data(state());
  EXPECT_EQ(state().edited_phrase_row, 1U);
  EXPECT_EQ(state().edited_phrase_id, "p_one");

  // Deleted by another program.
  write_phrases({{"p_two", phrase("p_two", "two", "", 1, true)}});
  reload_page_data(state());
  EXPECT_EQ(state().edited_phrase_row, std::nullopt);
  EXPECT_EQ(state().edited_phrase_id, std::nullopt);

  state().edited_phrase_row = 0;
  reload_page_data(state());
  EXPECT_EQ(state().edited_phrase_row, std::nullopt);
}

TEST_F(PageDataReload, TheBuiltInListIsTheFourteenPassthroughProgramsInOrder) {
  state().settings.win_english_apps = {"notes.exe", "code.exe"};
  reload_page_data(state());
  EXPECT_EQ(state().page_data.builtin_english_apps,
            (std::vector<std::string>{"consent.exe", "kitty.exe", "logonui.exe", "mintty.exe", "mstsc.exe", "putty.exe",
                                      "securecrt.exe", "sunloginclient.exe", "teamviewer.exe", "todesk.exe",
                                      "vmconnect.exe", "vmware-view.exe", "vncviewer.exe", "xshell.exe"}));
  EXPECT_EQ(state().page_data.english_apps, (std::vector<std::string>{"notes.exe", "code.exe"}));
}

TEST_F(PageDataReload, OnlyAUsableNewerReleaseOfThisBaseAndChannelIsOffered) {
  const std::string base = state().settings.api_base_url;
  struct Case {
    const char* name;
    std::optional<UpdateCheck> file;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"newer", UpdateCheck{base, this_channel(), 1, release(10200, "https://dl.example.com/a.msi")}, true},
      {"versionCode 10199", UpdateCheck{base, this_channel(), 1, release(10199, "https://dl.example.com/a.msi")},
       false},
      {"http", UpdateCheck{base, this_channel(), 1, release(10200, "http://dl.example.com/a.msi")}, false},
      {"short SHA-256", UpdateCheck{base, this_channel(), 1, release(10200, "https://dl.example.com/a.msi", "abc")},
       false},
      {"another API base", UpdateCheck{base + "/", this_channel(), 1, release(10200, "https://dl.example.com/a.msi")},
       false},
      {"another channel", UpdateCheck{base, "windows_elsewhere", 1, release(10200, "https://dl.example.com/a.msi")},
       false},
      {"no release", UpdateCheck{base, this_channel(), 1, std::nullopt}, false},
      {"no file", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / std::string(kVersionCheckFileName));
    if (c.file) write_version_check(*c.file);
    state().available_release = release(10300, "https://dl.example.com/old.msi");
    reload_page_data(state());
    EXPECT_EQ(state().available_release.has_value(), c.offered);
    EXPECT_EQ(state().page_data.update_available.has_value(), c.offered);
    if (c.offered) {
      EXPECT_EQ(state().available_release, c.file->release);
      EXPECT_EQ(state().page_data.update_available->version_name, "1.2.0");
    }
  }
  testdata::write_file(dir_ / std::string(kVersionCheckFileName), "{\"api\":");
  reload_page_data(state());
  EXPECT_FALSE(state().available_release);
}

TEST_F(PageDataReload, ACorruptRecentsFileKeepsTheRecentsAndShowsTheParseError) {
  const std::vector<Recent> recents = {Recent{"你好", "Hello", "cloud", "auto", "en"},
                                       Recent{"再见", "Goodbye", "local", "zh", "en"}};
  testdata::write_file(recents_path(), translate_recents_json(recents));
  reload_page_data(state());
  EXPECT_EQ(state().page_data.translate_recents, recents);
  EXPECT_EQ(state().toast_text, "");

  testdata::write_file(recents_path(), "[{\"src\": ");
  reload_page_data(state());
  EXPECT_EQ(state().page_data.translate_recents, recents);
  EXPECT_TRUE(state().toast_text.starts_with("解析翻译记录失败：")) << state().toast_text;
  EXPECT_GT(state().toast_text.size(), std::string("解析翻译记录失败：").size());

  // load_translate_recents alone does the same; a missing file empties the list.
  state().toast_text = "kept";
  fs::remove(recents_path());
  load_translate_recents(state());
  EXPECT_TRUE(state().page_data.translate_recents.empty());
  EXPECT_EQ(state().toast_text, "kept");
}

TEST_F(PageDataReload, TheTranslatePageReadsTheRecentsAgainThroughItsSlot) {
  const std::vector<Recent> recents = {Recent{"你好", "Hello", "cloud", "auto", "en"}};
  testdata::write_file(recents_path(), translate_recents_json(recents));
  const auto& slot = page_job_starters().translate_recents;
  ASSERT_TRUE(slot);
  slot(state());
  EXPECT_EQ(state().page_data.translate_recents, recents);
}

TEST_F(PageDataReload, AnUnreadableRecentsFileShowsTheReadError) {
  state().page_data.translate_recents = {Recent{"a", "b", "cloud", "auto", "en"}};
  fs::create_directories(recents_path());
  load_translate_recents(state());
  EXPECT_EQ(state().page_data.translate_recents.size(), 1U);
  EXPECT_TRUE(state().toast_text.starts_with("读取翻译记录失败：")) << state().toast_text;
}

TEST_F(PageDataReload, ClipboardRowsAreTheHistoryItemsInFileOrderWithinTheLimit) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  ClipboardHistory history;
  history.items = {ClipItem{"newest", now, false, std::string("notepad.exe")}, ClipItem{"pinned", now - 10, true, {}},
                   ClipItem{"older", now - 20, false, {}}, ClipItem{"oldest", now - 30, false, {}}};
  history.limit = 100;
  ASSERT_TRUE(write_clipboard_history(history, data_paths_in(dir_).clipboard));
  state().settings.clipboard_limit = 2;
  reload_page_data(state());
  EXPECT_EQ(state().page_data.clipboard_entries,
            (std::vector<settings_model::ClipboardItem>{{"newest", false, "notepad.exe", now}, {"pinned", true, "", now - 10}}));

  fs::remove(data_paths_in(dir_).clipboard);
  reload_page_data(state());
  EXPECT_TRUE(state().page_data.clipboard_entries.empty());
}

TEST_F(PageDataReload, MirrorsTheSettingsAndQueuesTheMicrophoneList) {
  Settings& settings = state().settings;
  settings.offline_mode = true;
  settings.bo_layout = BoLayout::Sambhota;
  settings.key_sound = true;
  settings.onboarding_done = true;
  settings.shortcuts.voice = Shortcut{0x56, kShortcutAlt};
  state().page_data.hotwords_line = "12 hot words";
  reload_page_data(state());
  const auto& data = state().page_data;
  EXPECT_TRUE(data.offline_mode);
  EXPECT_EQ(data.bo_layout, BoLayout::Sambhota);
  EXPECT_TRUE(data.key_sound);
  EXPECT_FALSE(data.show_welcome);
  EXPECT_EQ(data.voice_shortcut_text, "Alt+V");
  EXPECT_EQ(data.hotwords_line, "");
  EXPECT_EQ(microphone_listings(state()), 1U);

  settings.shortcuts.voice = Shortcut::off();
  settings.onboarding_done = false;
  state().page_data.wordpack_state = settings_model::WordPackState{.lang = "mvf", .catalog = {}, .installed = {}};
  state().page_data.hotwords_line = "12 hot words";
  reload_page_data(state());
  EXPECT_EQ(state().page_data.voice_shortcut_text, "Off");
  EXPECT_TRUE(state().page_data.show_welcome);
  EXPECT_EQ(state().page_data.hotwords_line, "12 hot words");
  EXPECT_EQ(microphone_listings(state()), 2U);
}

TEST_F(PageDataReload, TheOfflinePageIsOfferedByTheClientConfigOrWhileItIsOpenWithoutAStatus) {
  const std::string base = state().settings.api_base_url;
  struct Case {
    const char* name;
    bool config_offers;
    bool page_open;
    bool status_held;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"offered", true, false, false, true},      {"not offered", false, false, false, false},
      {"open page", false, true, false, true},    {"open page with a status", false, true, true, false},
      {"offered, page open", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::write_file(state().client_config_path,
                         testing::client_config_json(base, c.config_offers, c.config_offers ? "\"windows_x64\"" : "\"linux\""));
    state().page_models = {testing::plain_page("input", "Input"), testing::plain_page("offline_ai", "Offline")};
    state().current_page = c.page_open ? 1 : 0;
    // The first reload settles the account identity, so the status set after it stays.
    reload_page_data(state());
    state().page_data.offline_status.reset();
    if (c.status_held) state().page_data.offline_status = OfflineSnapshot{};
    reload_page_data(state());
    EXPECT_EQ(state().offline_feature, c.offered);
    EXPECT_EQ(state().page_data.offline_feature_offered, c.offered);
  }
}

// The window's creation and the close of a sheet read the data folder.
class PageDataReloadCallers : public testing::StateSourcesTest {
 protected:
  void SetUp() override {
    StateSourcesTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }
  void TearDown() override {
    config_.reset();
    StateSourcesTest::TearDown();
  }
  std::optional<testdata::ScopedEnv> config_;
};

TEST_F(PageDataReloadCallers, TheNewWindowStateAndAClosedSheetShowTheFolderData) {
  testdata::write_file(dir_ / "phrases.tsv", phrases_file_text({{"p_a", phrase("p_a", "first", "", 0, false)}}));
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{testdata::token_for_user(3), "137", false}));
  SettingsWindowState state = create_window_state(96, std::nullopt, sources(testing::apps_light));
  EXPECT_EQ(state.data_dir, dir_);
  EXPECT_EQ(ids_of(state.page_data.phrases), (std::vector<std::string>{"p_a"}));
  EXPECT_EQ(state.account_phone, "137");
  EXPECT_TRUE(state.account_identity);
  EXPECT_EQ(microphone_listings(state), 1U);

  state.active_sheet.emplace();
  state.active_sheet->kind = settings_model::SheetKind::PhraseAdd;
  state.active_sheet->saved_pages = state.page_models;
  testdata::write_file(dir_ / "phrases.tsv", phrases_file_text({{"p_a", phrase("p_a", "first", "", 0, false)},
                                                               {"p_b", phrase("p_b", "second", "", 1, false)}}));
  ASSERT_TRUE(close_sheet(state));
  EXPECT_EQ(ids_of(state.page_data.phrases), (std::vector<std::string>{"p_a", "p_b"}));
}

}  // namespace
}  // namespace tavn::settings_window
