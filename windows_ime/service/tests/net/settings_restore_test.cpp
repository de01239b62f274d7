// SPDX-License-Identifier: Apache-2.0
// Restores of a language's backup on a service core with a loaded mvf engine and its writer: the
// checks that stop a restore before anything is written, the device's own keys, the no-change
// answer, phrases merged by id, the lexicon merged or replaced, and a restore racing the settings
// program's own edits of settings.json and phrases.tsv.
#include "net/settings_restore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "data_files/file_transaction.h"
#include "net/cloud_backup.h"
#include "net/lexicon_import.h"
#include "settings/settings_backup.h"
#include "settings_fixture/settings_fixture.h"
#include "store/phrase_store.h"
#include "temp_dir/temp_dir_test.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::WriterAnswerEdit;
using testdata::read_file;
using testdata::write_file;

constexpr std::int64_t kUsedAt = 1'700'000'000'000;
constexpr std::uint32_t kUnconfirmed = 2;  // the writer's durability of a commit not confirmed on disk

JsonValue object_of(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonValue{});
}

PhraseEntry phrase(std::string id, std::string text, std::int64_t sort_order, std::int64_t last_used = 0) {
  return PhraseEntry{std::move(id), std::move(text), "", sort_order, false, last_used};
}

std::string mvf_model_text(const std::vector<std::string>& words) {
  return testdata::model_text_of(Language::Mvf, words);
}

// A service core for restores: the settings store over the test folder and an engine manager with
// a loaded mvf engine and its model writer.
class SettingsRestoreTest : public testdata::TempDirTest {
 protected:
  fs::path settings_path() const { return dir_ / "settings.json"; }
  fs::path phrases_path() const { return dir_ / "phrases.tsv"; }

  // The store as start-up builds it from the files on disk now.
  SettingsStore& open_store() {
    auto loaded = load_settings(settings_path(), false, log_);
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    store_.emplace(data_paths_in(dir_), loaded.value_or(LoadedSettings{}), log_);
    store_->phrases.replace(read_phrases_file(phrases_path(), log_));
    return *store_;
  }
  // Made after the store, so that a test can fork before any thread runs.
  EngineManager& open_manager(WriterAnswerEdit edit = {}) {
    manager_ = testdata::manager_with_writer_engine(dir_, Language::Mvf, edit);
    return *manager_;
  }
  std::optional<std::vector<std::string>> model_words() const { return testdata::model_file_words(dir_, Language::Mvf); }

  // A device typing mn_cyrl with the grassland backdrop, and two phrases of its own.
  void SetUp() override {
    TempDirTest::SetUp();
    Settings device;
    device.input_language = "mn_cyrl";
    device.backdrop = Backdrop::Grassland;
    ASSERT_TRUE(write_settings_file(settings_path(), device));
    PhraseTable table;
    table["greet"] = phrase("greet", "你好", 0, kUsedAt);
    table["keep"] = phrase("keep", "留着", 1, kUsedAt + 5);
    ASSERT_TRUE(write_phrases_file(table, phrases_path()));
  }

  Result<void> restore(const RestorePlan& plan, RestoreChoices choices = {}, UiLanguage ui = UiLanguage::Zh) {
    groups_.clear();
    return restore_settings(*store_, *manager_, Language::Mvf, plan, choices, ui_string_tables(ui), groups_);
  }

  // A backup of the device's own settings with the given members put over them.
  static JsonValue backup_settings(const Settings& base, std::string_view members_json) {
    JsonValue form = backup_settings_member(base);
    for (JsonMember& member : object_of(members_json).members) {
      std::erase_if(form.members, [&](const JsonMember& m) { return m.key == member.key; });
      form.members.push_back(std::move(member));
    }
    return form;
  }

  RestorePlan plan_with(std::string_view settings_members) {
    RestorePlan plan;
    plan.language = "mvf";
    plan.lexicon_snapshot = mvf_model_text({"ᠮᠣᠩᠭᠣᠯ"});
    plan.settings = backup_settings(*current_settings(*store_), settings_members);
    plan.phrases = {{"greet", "您好", "", 0, false}, {"fresh", "新的", "xd", 2, true}};
    return plan;
  }

  // What a failed check must leave: both files as they were and no model written.
  struct Files {
    std::string settings;
    std::string phrases;
  };
  Files files() const { return {read_file(settings_path()), read_file(phrases_path())}; }
  void expect_untouched(const Files& before) {
    EXPECT_EQ(read_file(settings_path()), before.settings);
    EXPECT_EQ(read_file(phrases_path()), before.phrases);
    EXPECT_EQ(model_words(), std::nullopt);
    EXPECT_TRUE(groups_.empty());
  }

  void TearDown() override {
    manager_.reset();  // closes the engine and joins its writer
    store_.reset();
    TempDirTest::TearDown();
  }

  void run_twice(WriterAnswerEdit acknowledgement, const std::vector<std::string>& lexicon_groups);
  void restore_over_a_learned_word(bool merge, const std::vector<std::string>& words);

  NullLogSink log_;
  std::optional<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
  std::vector<std::string> groups_;
};

TEST_F(SettingsRestoreTest, ChecksOfTheLanguageSnapshotAndSettingsStopTheRestoreBeforeAnythingIsWritten) {
  open_store();
  open_manager();
  struct Case {
    const char* name;
    std::function<void(RestorePlan&)> edit;
    RestoreChoices choices;
    std::string error_start;
  };
  const std::vector<Case> cases = {
      {"a backup of mn_cyrl given to mvf", [](RestorePlan& p) { p.language = "mn_cyrl"; }, {},
       "云端备份语种与所选语种不一致"},
      {"a snapshot that is no JSON, with only phrases chosen", [](RestorePlan& p) { p.lexicon_snapshot = "{not json"; },
       {true, false, false, true}, "个人词库快照无效：invalid model JSON"},
      {"a snapshot of another language", [](RestorePlan& p) { p.lexicon_snapshot = R"({"v":1,"lang":"zh","n":0,"uni":{},"bi":{}})"; },
       {}, "个人词库快照无效：model language mismatch"},
      {"a snapshot of an unknown version", [](RestorePlan& p) { p.lexicon_snapshot = R"({"v":3,"lang":"mvf"})"; },
       {true, false, true, false}, "个人词库快照无效：unsupported model version"},
      {"learning_enabled as a string",
       [](RestorePlan& p) { p.settings = backup_settings(Settings{}, R"({"learning_enabled": "yes"})"); }, {},
       "备份设置格式无效：learning_enabled: invalid type: string \"yes\", expected a boolean"},
      {"win_font_size -1", [](RestorePlan& p) { p.settings = backup_settings(Settings{}, R"({"win_font_size": -1})"); },
       {}, "备份设置格式无效：win_font_size: "},
      {"win_font_size 18.5", [](RestorePlan& p) { p.settings = backup_settings(Settings{}, R"({"win_font_size": 18.5})"); },
       {}, "备份设置格式无效：win_font_size: "},
      {"settings that are no object", [](RestorePlan& p) { p.settings = object_of("[true]"); }, {},
       "备份设置格式无效："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestorePlan plan = plan_with("{}");
    c.edit(plan);
    const Files before = files();
    auto restored = restore(plan, c.choices);
    ASSERT_FALSE(restored.has_value());
    EXPECT_TRUE(restored.error().starts_with(c.error_start)) << restored.error();
    expect_untouched(before);
  }
}

TEST_F(SettingsRestoreTest, TheDevicesOwnKeysStayUnknownMembersAreIgnoredAndSizesAreClamped) {
  SettingsStore& store = open_store();
  open_manager();
  RestorePlan plan;
  plan.language = "mvf";
  plan.settings = backup_settings(Settings{}, R"({"input_language": "zh", "backdrop": "mist", "theme": "dark",
      "api_base_url": "https://elsewhere.example", "status_bar_origin": [5, 6], "a_key_of_a_later_version": 7,
      "win_font_size": 40, "backup_restore_phrases": false})");
  ASSERT_TRUE(restore(plan)) << groups_.size();
  EXPECT_EQ(groups_, (std::vector<std::string>{"设置"}));
  auto on_disk = load_settings(settings_path(), true, log_);
  ASSERT_TRUE(on_disk);
  const Settings& s = on_disk->settings;
  EXPECT_EQ(s.input_language, "mn_cyrl");
  EXPECT_EQ(s.backdrop, Backdrop::Grassland);
  EXPECT_EQ(s.api_base_url, kDefaultApiBaseUrl);
  EXPECT_EQ(s.status_bar_origin, std::nullopt);
  EXPECT_EQ(s.theme, ThemeMode::Dark);
  EXPECT_EQ(s.win_font_size, 32);
  EXPECT_FALSE(s.backup_restore_phrases);
  EXPECT_EQ(*current_settings(store), s);
  EXPECT_EQ((*store.watch.lock())->fingerprint, on_disk->fingerprint);
}

TEST_F(SettingsRestoreTest, EveryKeyButTheDeviceLocalOnesIsTakenFromAFullBackup) {
  open_store();
  open_manager();
  const Settings backup = testdata::full_settings_record();
  RestorePlan plan;
  plan.language = "mvf";
  plan.settings = serialize_settings(backup);  // device-local keys included: still not taken
  ASSERT_TRUE(restore(plan));
  auto on_disk = load_settings(settings_path(), true, log_);
  ASSERT_TRUE(on_disk);
  Settings expected = backup;
  Settings device;
  device.input_language = "mn_cyrl";
  expected.input_language = device.input_language;
  expected.api_base_url = device.api_base_url;
  expected.backdrop = device.backdrop;
  expected.phrase_presets_seeded = device.phrase_presets_seeded;
  expected.auto_backup = device.auto_backup;
  expected.backup_restore_merge = device.backup_restore_merge;
  expected.offline_mode = device.offline_mode;
  expected.offline_ai_enabled = device.offline_ai_enabled;
  expected.onboarding_done = device.onboarding_done;
  expected.sync_clipboard = device.sync_clipboard;
  expected.sync_phrases = device.sync_phrases;
  expected.sync_lexicon = device.sync_lexicon;
  expected.voice_mic_id = device.voice_mic_id;
  expected.status_bar_origin = device.status_bar_origin;
  EXPECT_EQ(on_disk->settings, expected);
}

TEST_F(SettingsRestoreTest, EqualSettingsAnswerNoChangesLeaveTheFileAndRefreshTheSnapshot) {
  SettingsStore& store = open_store();
  open_manager();
  // The settings program changed the theme; the service has not reloaded yet.
  Settings edited = *current_settings(store);
  edited.theme = ThemeMode::Light;
  ASSERT_TRUE(write_settings_file(settings_path(), edited));
  const std::string bytes = read_file(settings_path());
  const auto written_at = fs::last_write_time(settings_path());
  RestorePlan plan;
  plan.language = "mvf";
  plan.settings = backup_settings(edited, R"({"input_language": "zh"})");
  for (const auto& [ui, text] : std::vector<std::pair<UiLanguage, std::string>>{
           {UiLanguage::Zh, "没有可写入的所选数据"}, {UiLanguage::En, "No selected data to restore"}}) {
    auto restored = restore(plan, {true, false, true, false}, ui);
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error(), text);
    EXPECT_TRUE(groups_.empty());
  }
  EXPECT_EQ(read_file(settings_path()), bytes);
  EXPECT_EQ(fs::last_write_time(settings_path()), written_at);
  EXPECT_EQ(current_settings(store)->theme, ThemeMode::Light);
}

// The second run of one plan: the lexicon has no change test, settings and phrases have.
void SettingsRestoreTest::run_twice(WriterAnswerEdit acknowledgement, const std::vector<std::string>& lexicon_groups) {
  open_store();
  open_manager(acknowledgement);
  const RestorePlan plan = plan_with(R"({"theme": "dark"})");
  ASSERT_TRUE(restore(plan));
  std::vector<std::string> first = lexicon_groups;
  first.insert(first.end(), {"设置", "常用语"});
  EXPECT_EQ(groups_, first);
  ASSERT_TRUE(restore(plan));
  EXPECT_EQ(groups_, lexicon_groups);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠮᠣᠩᠭᠣᠯ"}));
}

TEST_F(SettingsRestoreTest, ASecondRunRestoresTheLexiconAgainAndNothingElse) { run_twice({}, {"个人词库"}); }

TEST_F(SettingsRestoreTest, ASecondRunWithUnconfirmedDurabilitySaysSoAfterTheLexicon) {
  run_twice({.durability = kUnconfirmed}, {"个人词库", "保存状态未确认"});
}

TEST_F(SettingsRestoreTest, GroupNamesComeFromTheInterfaceLanguage) {
  open_store();
  open_manager({.durability = kUnconfirmed});
  ASSERT_TRUE(restore(plan_with(R"({"theme": "dark"})"), {}, UiLanguage::En));
  EXPECT_EQ(groups_, (std::vector<std::string>{"Personal dictionary", "Save not yet confirmed", "Settings", "Phrases"}));
}

TEST_F(SettingsRestoreTest, PhrasesAreUpsertedByIdAndRowsBreakingThePhraseRulesAreSkipped) {
  SettingsStore& store = open_store();
  open_manager();
  std::uint32_t woken = store.phrases.notifier.wake_counter.load();
  RestorePlan plan;
  plan.language = "mvf";
  plan.phrases = {
      {"greet", "您好", "", 0, false},                  // another text: replaced, its last use kept
      {"  trimmed ", "  两端空白  ", "ABC", -3, true},  // id and text trimmed, shortcut lower-cased
      {"a b", "x", "", 0, false},                       // a space inside the id
      {"ид", "x", "", 0, false},                        // not ASCII
      {std::string(41, 'i'), "x", "", 0, false},        // 41 characters
      {"blank", " \t ", "", 0, false},                  // empty once trimmed
      {"hyphen", "x", "a-b", 0, false},                 // a hyphen in the shortcut
      {"long", "x", std::string(17, 'k'), 0, false},    // a 17-letter shortcut
      {std::string(40, 'j'), "四十", std::string(16, 'k'), 4, false},
  };
  ASSERT_TRUE(restore(plan));
  EXPECT_EQ(groups_, (std::vector<std::string>{"常用语"}));
  PhraseTable expected;
  expected["greet"] = phrase("greet", "您好", 0, kUsedAt);
  expected["keep"] = phrase("keep", "留着", 1, kUsedAt + 5);
  expected["trimmed"] = PhraseEntry{"trimmed", "两端空白", "abc", -3, true, 0};
  expected[std::string(40, 'j')] = PhraseEntry{std::string(40, 'j'), "四十", std::string(16, 'k'), 4, false, 0};
  EXPECT_EQ(read_phrases_file(phrases_path(), log_), expected);
  EXPECT_EQ(*current_phrases(store), expected);
  EXPECT_EQ(store.phrases.notifier.wake_counter.load(), woken + 1);
  EXPECT_TRUE(**store.phrases.notifier.changed.lock());

  // The same rows again, and rows equal to what is stored: nothing to save.
  const std::string bytes = read_file(phrases_path());
  woken = store.phrases.notifier.wake_counter.load();
  auto again = restore(plan);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "没有可写入的所选数据");
  EXPECT_EQ(read_file(phrases_path()), bytes);
  EXPECT_EQ(store.phrases.notifier.wake_counter.load(), woken);
}

// The device's model holds one word before a backup with another is restored.
void SettingsRestoreTest::restore_over_a_learned_word(bool merge, const std::vector<std::string>& words) {
  SettingsStore& store = open_store();
  EngineManager& manager = open_manager();
  ASSERT_TRUE(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠᠯᠠ"}), false));
  ASSERT_TRUE(restore(plan_with(R"({"theme": "dark"})"), {merge, true, true, true}));
  EXPECT_EQ(model_words(), words);
  EXPECT_EQ(current_settings(store)->theme, ThemeMode::Dark);
  EXPECT_EQ(current_phrases(store)->size(), 3u);  // greet, keep and fresh: phrases are merged either way
}

TEST_F(SettingsRestoreTest, MergeTrueAddsTheBackupsLexiconToTheDevices) {
  restore_over_a_learned_word(true, {"ᠠᠯᠠ", "ᠮᠣᠩᠭᠣᠯ"});
}

TEST_F(SettingsRestoreTest, MergeFalseReplacesTheLexiconWhileSettingsAndPhrasesAreStillMerged) {
  restore_over_a_learned_word(false, {"ᠮᠣᠩᠭᠣᠯ"});
}

TEST_F(SettingsRestoreTest, ALaterGroupThatFailsLeavesTheLexiconAppliedAndAnUnreadableFileAlone) {
  open_store();
  open_manager();
  const std::string broken = R"({"theme": "dark",)";
  write_file(settings_path(), broken);
  auto restored = restore(plan_with(R"({"theme": "light"})"));
  ASSERT_FALSE(restored);
  EXPECT_TRUE(restored.error().starts_with("设置文件解析失败，未覆盖原文件：")) << restored.error();
  EXPECT_EQ(read_file(settings_path()), broken);
  EXPECT_EQ(groups_, (std::vector<std::string>{"个人词库"}));
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠮᠣᠩᠭᠣᠯ"}));
}

TEST_F(SettingsRestoreTest, ABrokenWriteMutexFailsTheSettingsStep) {
  SettingsStore& store = open_store();
  open_manager();
  try {
    auto held = store.write_mutex.lock();
    throw 1;
  } catch (int) {
  }
  const std::string bytes = read_file(settings_path());
  auto restored = restore(plan_with(R"({"theme": "dark"})"), {true, false, true, true});
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error(), "设置写入锁不可用");
  EXPECT_EQ(read_file(settings_path()), bytes);
}

// The settings program takes both files' locks before the restore starts and edits both while
// the restore runs; the restore waits for each lock and merges into the files as it then finds
// them. Nothing here waits for a watcher or a time: whenever the edits land, they land under the
// locks the restore has to wait for.
TEST_F(SettingsRestoreTest, ARestoreRacingTheSettingsProgramKeepsBothSidesChanges) {
  int locked[2];
  int go[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(go), 0);
  // Forked before any thread of this test runs.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(locked[0]);
    ::close(go[1]);
    FileTransactionOutcome settings_lock = lock_file_transaction(settings_path(), false);
    FileTransactionOutcome phrases_lock = lock_file_transaction(phrases_path(), false);
    if (!std::holds_alternative<FileTransactionLock>(settings_lock) ||
        !std::holds_alternative<FileTransactionLock>(phrases_lock)) {
      ::_exit(2);
    }
    if (::write(locked[1], "L", 1) != 1) ::_exit(3);
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(4);
    NullLogSink quiet;
    auto settings = load_settings(settings_path(), true, quiet);
    if (!settings) ::_exit(5);
    // Keys of this device: a backup carries every other key and would set it back.
    settings->settings.backdrop = Backdrop::Mist;
    settings->settings.auto_backup = true;
    if (!write_settings_file(settings_path(), settings->settings)) ::_exit(6);
    PhraseTable table = read_phrases_file(phrases_path(), quiet);
    table["mine"] = phrase("mine", "程序里加的", 9);
    const std::string text = phrases_file_text(table);
    if (!write_file_atomic(phrases_path(), as_bytes(text))) ::_exit(7);
    ::_exit(0);  // the locks go with the process
  }
  ::close(locked[1]);
  ::close(go[0]);
  char c;
  ASSERT_EQ(::read(locked[0], &c, 1), 1);

  SettingsStore& store = open_store();
  open_manager();
  Result<void> restored;
  std::thread cloud([&] { restored = restore(plan_with(R"({"theme": "dark"})")); });
  ASSERT_EQ(::write(go[1], "e", 1), 1);
  cloud.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ::close(locked[0]);
  ::close(go[1]);

  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(groups_, (std::vector<std::string>{"个人词库", "设置", "常用语"}));
  auto on_disk = load_settings(settings_path(), true, log_);
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->settings.backdrop, Backdrop::Mist);  // the settings program's
  EXPECT_TRUE(on_disk->settings.auto_backup);
  EXPECT_EQ(on_disk->settings.theme, ThemeMode::Dark);    // the backup's
  EXPECT_EQ(*current_settings(store), on_disk->settings);
  const PhraseTable phrases = read_phrases_file(phrases_path(), log_);
  EXPECT_EQ(phrases.count("mine"), 1u);                   // the settings program's
  EXPECT_EQ(phrases.at("greet").text, "您好");            // the backup's
  EXPECT_EQ(phrases.count("fresh"), 1u);
  EXPECT_EQ(*current_phrases(store), phrases);
}

}  // namespace
}  // namespace tavn
