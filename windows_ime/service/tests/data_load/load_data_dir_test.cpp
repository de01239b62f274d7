// SPDX-License-Identifier: Apache-2.0
#include "data_load/load_data_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "../account/account_fixture.h"
#include "../settings/recording_log.h"
#include "account/account_file.h"
#include "data_files/file_transaction.h"
#include "platform/file_stamp.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86'400;

class LoadDataDir : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    data_ = dir_ / "data";
    fs::create_directory(data_);
    set_offline_mode_switch(false);
  }
  void TearDown() override {
    set_offline_mode_switch(false);
    AccountDirTest::TearDown();
  }
  DataPaths paths() const { return data_paths_in(data_); }
  std::shared_ptr<SettingsStore> load(std::chrono::milliseconds lock_wait = 5000ms) {
    DataLoadOptions options;
    options.settings_lock_wait = lock_wait;
    options.clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); };
    return load_data_dir(paths(), log_, options);
  }
  std::vector<std::string> data_entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> clip_texts(const SettingsStore& store) {
    auto& history = const_cast<SettingsStore&>(store).clipboard;
    std::vector<std::string> texts;
    for (const ClipItem& item : (*history.lock())->items) texts.push_back(item.text);
    return texts;
  }

  fs::path data_;
  RecordingLog log_;
};

TEST_F(LoadDataDir, AnEmptyFolderGivesDefaultsAndAddsOnlyTheSettingsLock) {
  auto store = load();
  EXPECT_EQ(*current_settings(*store), Settings{});
  EXPECT_EQ((*store->watch.lock())->fingerprint, std::nullopt);
  EXPECT_TRUE(current_phrases(*store)->empty());
  EXPECT_EQ(*store->quirks.handle(), merge_quirk_tables(*load_quirks(kBuiltinQuirksJson), QuirkTable{}));
  EXPECT_FALSE(store->quirks.handle()->apps.empty());
  EXPECT_TRUE((*store->clipboard.lock())->items.empty());
  EXPECT_EQ((*store->clipboard.lock())->limit, 20u);
  EXPECT_EQ(**store->client_config.read(), std::nullopt);
  EXPECT_EQ(**store->account.record.read(), std::nullopt);
  EXPECT_EQ(store->account.revision.load(), 1u);
  EXPECT_EQ(store->account.user_switches.load(), 1u);
  EXPECT_EQ(store->change_counter.load(), 1u);
  EXPECT_EQ(**store->sync_signal.read(), nullptr);
  const SettingsWatchState watch = **store->watch.lock();
  EXPECT_FALSE(watch.phrases.present || watch.quirks.present || watch.account.present);
  EXPECT_FALSE(offline_mode_switch());
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(data_entries(), std::vector<std::string>{"settings.json.lock"});
  EXPECT_EQ(fs::file_size(data_ / "settings.json.lock"), 0u);
}

TEST_F(LoadDataDir, EveryFileIsRead) {
  write_file(paths().settings, R"({"offline_mode": true, "clipboard_enabled": true, "clipboard_limit": 50})");
  write_file(paths().phrases, std::string(kPhrasesFirstLine) + "a\tA\t\t0\t0\t0\n");
  write_file(paths().quirks, R"({"version": 1, "apps": {"mine.exe": {"no_learning": true}}})");
  write_file(paths().clipboard, R"([{"text":"copied","at":1800000000}])");
  write_file(data_ / "client-config.json", R"({"api_base":"https://x","config":{"schema":1,"config_version":3}})");
  const AccountRecord account{testdata::token_for_user(12), "138", false};
  ASSERT_TRUE(store_account_file(paths().account, account));

  auto store = load();
  EXPECT_TRUE(current_settings(*store)->offline_mode);
  EXPECT_TRUE(offline_mode_switch());
  EXPECT_TRUE((*store->watch.lock())->fingerprint.has_value());
  EXPECT_EQ(current_phrases(*store)->size(), 1u);
  EXPECT_TRUE(store->quirks.handle()->apps.at("mine.exe").no_learning);
  EXPECT_EQ(clip_texts(*store), std::vector<std::string>{"copied"});
  EXPECT_EQ((*store->clipboard.lock())->limit, 50u);
  EXPECT_EQ(**store->client_config.read(), (CachedConfig{"https://x", ClientConfig{1, 3}}));
  EXPECT_EQ(**store->account.record.read(), account);
  const SettingsWatchState watch = **store->watch.lock();
  EXPECT_EQ(watch.phrases, file_stamp(paths().phrases));
  EXPECT_EQ(watch.quirks, file_stamp(paths().quirks));
  EXPECT_EQ(watch.account, file_stamp(paths().account));
  EXPECT_TRUE(watch.phrases.present && watch.quirks.present && watch.account.present);
  EXPECT_TRUE(log_.lines.empty());
}

std::string clip(const std::string& text, std::int64_t at, bool pinned) {
  std::string escaped;
  for (char c : text) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
  return "{\"text\":\"" + escaped + "\",\"at\":" + std::to_string(at) + ",\"pinned\":" + (pinned ? "true" : "false") +
         "}";
}

std::string clips(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) out += (out.size() > 1 ? "," : "") + item;
  return out + "]";
}

std::vector<std::string> numbered(const char* prefix, int n, bool pinned, std::vector<std::string>* texts) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) {
    items.push_back(clip(prefix + std::to_string(i), kNow, pinned));
    if (texts != nullptr) texts->push_back(prefix + std::to_string(i));
  }
  return items;
}

TEST_F(LoadDataDir, ClipboardHistory) {
  std::vector<std::string> thirty, first_twenty, twenty_five;
  const auto unpinned = numbered("u", 30, false, &thirty);
  first_twenty.assign(thirty.begin(), thirty.begin() + 20);
  const auto pinned = numbered("p", 25, true, &twenty_five);
  const std::string long_text(2500, 'L');
  struct Case {
    const char* name;
    std::string settings;
    std::string file;
    std::vector<std::string> kept;
  };
  const std::string on = R"({"clipboard_enabled": true, "clipboard_limit": 20})";
  const std::vector<Case> cases = {
      {"30 unpinned: the first 20", on, clips(unpinned), first_twenty},
      {"25 pinned: all", on, clips(pinned), twenty_five},
      {"91 days", on,
       clips({clip("old", kNow - 91 * kDay, false), clip("old pinned", kNow - 91 * kDay, true), clip("no time", 0, false),
              clip("89 days", kNow - 89 * kDay, false), clip("tomorrow", kNow + kDay, false)}),
       {"old pinned", "89 days", "tomorrow"}},
      {"blank text", on, clips({clip(" \\t\\u3000 ", kNow, false), clip("x", kNow, false)}), {"x"}},
      {"2500 characters", on, clips({clip(long_text, kNow, false)}), {std::string(2000, 'L')}},
      {"an item without text", on, R"([{"text":"a","at":1800000000},{"at":1}])", {}},
      {"not JSON", on, "[{", {}},
      {"disabled", R"({"clipboard_enabled": false, "clipboard_limit": 20})", clips({clip("a", kNow, false)}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(paths().settings, c.settings);
    write_file(paths().clipboard, c.file);
    auto store = load();
    EXPECT_EQ(clip_texts(*store), c.kept);
    EXPECT_EQ(read_file(paths().clipboard), c.file);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LoadDataDir, WithTheHistoryOffTheFileIsNotRead) {
  write_file(paths().settings, R"({"clipboard_enabled": false, "clipboard_limit": 100})");
  // A folder in the file's place would fail any read; the load does not try one.
  fs::create_directory(paths().clipboard);
  auto store = load();
  EXPECT_TRUE((*store->clipboard.lock())->items.empty());
  EXPECT_EQ((*store->clipboard.lock())->limit, 100u);
}

TEST_F(LoadDataDir, CachedClientConfig) {
  struct Case {
    const char* name;
    std::string text;
    bool kept;
  };
  const Case cases[] = {
      {"schema 1", R"({"api_base":"b","config":{"schema":1,"config_version":3}})", true},
      {"schema 2", R"({"api_base":"b","config":{"schema":2,"config_version":3}})", false},
      {"positional", R"(["b",[1,3]])", true},
      {"missing version", R"({"api_base":"b","config":{"schema":1}})", false},
      {"not UTF-8", "[\"b\xff\",[1,3]]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(data_ / "client-config.json", c.text);
    auto store = load();
    EXPECT_EQ((**store->client_config.read()).has_value(), c.kept);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LoadDataDir, ABrokenSettingsFileStartsWithDefaultsAndOneWarning) {
  set_offline_mode_switch(true);
  write_file(paths().settings, R"({"offline_mode": true,)");
  auto store = load();
  EXPECT_EQ(*current_settings(*store), Settings{});
  EXPECT_TRUE((*store->watch.lock())->fingerprint.has_value());
  EXPECT_FALSE(offline_mode_switch());
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].first, LogLevel::Warn);
  EXPECT_TRUE(log_.lines[0].second.starts_with("设置文件解析失败，按默认值运行：")) << log_.lines[0].second;
  EXPECT_EQ(read_file(paths().settings), R"({"offline_mode": true,)");
}

TEST_F(LoadDataDir, ASettingsLockHeldTooLongIsGivenUp) {
  write_file(paths().settings, R"({"offline_mode": true})");
  FileTransactionOutcome held = lock_file_transaction(paths().settings, false);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
  const auto started = std::chrono::steady_clock::now();
  auto store = load(200ms);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
  EXPECT_TRUE(current_settings(*store)->offline_mode);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0], std::make_pair(LogLevel::Warn, settings_lock_given_up_text(200ms)));
  EXPECT_EQ(settings_lock_given_up_text(5000ms), "设置文件锁 5000 毫秒内未释放，不加锁读取设置");
}

TEST_F(LoadDataDir, ASettingsLockReleasedInTimeIsTaken) {
  write_file(paths().settings, R"({"offline_mode": true})");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another program that holds the lock for a moment, then writes and lets go.
    FileTransactionOutcome held = lock_file_transaction(paths().settings, false);
    if (!std::holds_alternative<FileTransactionLock>(held)) ::_exit(2);
    ::usleep(300'000);
    write_file(paths().settings, R"({"offline_mode": false})");
    ::_exit(0);
  }
  // Until the child has the lock.
  while (std::holds_alternative<FileTransactionLock>(lock_file_transaction(paths().settings, true))) ::usleep(1000);
  auto store = load(5000ms);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(current_settings(*store)->offline_mode) << "read before the other program let go";
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LoadDataDir, AnOldPhrasesFileIsRewritten) {
  write_file(paths().phrases, "hello\tGood morning\n");
  auto store = load();
  EXPECT_EQ(current_phrases(*store)->at("c:hello").text, "Good morning");
  EXPECT_TRUE(read_file(paths().phrases).starts_with(kPhrasesVersionMark));
  EXPECT_EQ((*store->watch.lock())->phrases, file_stamp(paths().phrases));
}

TEST_F(LoadDataDir, DamagedFilesGiveTheirDefaults) {
  write_file(paths().phrases, "\xff\xfe");
  write_file(paths().quirks, "{");
  write_file(paths().account, "not protected");
  write_file(data_ / "client-config.json", "{");
  auto store = load();
  EXPECT_TRUE(current_phrases(*store)->empty());
  EXPECT_EQ(*store->quirks.handle(), *load_quirks(kBuiltinQuirksJson));
  EXPECT_EQ(**store->account.record.read(), std::nullopt);
  EXPECT_EQ(**store->client_config.read(), std::nullopt);
  ASSERT_EQ(log_.lines.size(), 1u);  // only the quirks file's
  EXPECT_TRUE(log_.lines[0].second.starts_with(paths().quirks.string() + "：")) << log_.lines[0].second;
}

TEST(LoadDataFiles, ReadsTheDataFolder) {
  testdata::TempDir dir;
  testdata::ScopedEnv data_dir("TAVN_DATA_DIR", dir.path().c_str());
  write_file(dir.file("phrases.tsv"), std::string(kPhrasesFirstLine) + "a\tA\n");
  RecordingLog log;
  auto store = load_data_files(log);
  EXPECT_EQ(store->settings_path, dir.file("settings.json"));
  EXPECT_EQ(store->account_path, dir.file("account.bin"));
  EXPECT_EQ(current_phrases(*store)->size(), 1u);
}

}  // namespace
}  // namespace tavn
