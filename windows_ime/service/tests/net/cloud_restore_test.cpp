// SPDX-License-Identifier: Apache-2.0
// Cloud restores against the loopback server on a device with a signed-in account, a loaded mvf
// engine and its model writer: what each answer of the server, each archive and each document
// leads to, what is written, and what the download sends.
#include "net/cloud_restore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "log/log_sink.h"
#include "account/account_file.h"
#include "data_load/load_data_dir.h"
#include "loopback_server/loopback_server.h"
#include "net/backup_document.h"
#include "net/sha256_hex.h"
#include "phrase/phrase_file.h"
#include "settings/settings_file.h"
#include "store/account_refresh.h"
#include "store/phrase_store.h"
#include "temp_dir/temp_dir.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// Runs whole restores against a loopback HTTP server and checks the answer, the requests the
// server saw and the state left on the device. A Device ties one data folder to its own server,
// settings store and engine manager, and the fixture hands out a new one for each case, so nothing
// restored in one case reaches the next. The server replies with an archive built here, either the
// full backup or a small document packed by archive_of. Snapshots of the files before and after a
// refused restore show that it wrote nothing.
const std::vector<std::string> kBackedUpWords = {"ᠮᠣᠩᠭᠣᠯ"};
const UiTables kZh = ui_string_tables(UiLanguage::Zh);

std::string text_of(std::string_view key) { return localized_text(kZh, key); }

std::string archive_of(std::string_view document) {
  auto archive = gzip_archive(document);
  // The check is non-fatal because a fatal gtest assertion can't stand in a function that returns
  // a value; a failed packing is reported and the test goes on with an empty body.
  EXPECT_TRUE(archive.has_value());
  return archive.value_or("");
}

// A backup of mvf with a lexicon, the dark theme and a phrase of its own.
BackupArchive full_backup() {
  Settings settings;
  // The same language as on the device, so restoring the settings leaves the language of the
  // messages alone.
  settings.ui_language = UiLanguage::Zh;
  settings.theme = ThemeMode::Dark;
  const std::vector<BackupPhrase> phrases = {{"fresh", "新的", "xd", 2, true}};
  auto built = build_backup_document("mvf", testdata::model_text_of(Language::Mvf, kBackedUpWords), settings, phrases,
                                     std::chrono::system_clock::time_point{});
  EXPECT_TRUE(built.has_value());
  return built.value_or(BackupArchive{});
}

// One device: its data folder, signed in as user 5, with the API base on its own loopback server,
// and an engine manager whose mvf engine writes its model in the folder.
class Device {
 public:
  // The script receives the Device along with the request, so a reply can change the device while
  // a restore waits for it. The server is a member initialised before the body runs, because the
  // body needs its base URL for the settings file. Requests come only once a test calls restore,
  // when the device is complete.
  Device(const fs::path& folder, std::function<LoopbackReply(Device&, const LoopbackRequest&)> script)
      : folder_(folder),
        server_([this, script = std::move(script)](const LoopbackRequest& request) { return script(*this, request); }) {
    fs::create_directories(data());
    Settings device;
    device.ui_language = UiLanguage::Zh;
    device.api_base_url = server_.base_url();
    // Settings and phrases must be on disk before load_data_dir reads them. The API base in them
    // sends the restore's download to this device's own server.
    EXPECT_TRUE(write_settings_file(data() / "settings.json", device));
    PhraseTable table;
    // The device's own phrase. A full restore has to leave it beside the backup's "fresh", which
    // makes two.
    table["greet"] = PhraseEntry{"greet", "你好", "", 0, false, 0};
    EXPECT_TRUE(write_phrases_file(table, data() / "phrases.tsv"));
    store_ = load_data_dir(data_paths_in(data()), log_);
    sign_in(5);
    manager_ = testdata::manager_with_writer_engine(folder / "engine", Language::Mvf);
  }
  // Lets go of the manager before the store, and of both while the log and the server still exist,
  // since members are destroyed only after this body.
  ~Device() {
    manager_.reset();
    store_.reset();
  }

  void sign_in(std::uint64_t user) { sign_in_with(testdata::token_for_user(user)); }
  // Writes the account file first and then refreshes the store's account state from it. A later
  // call with another user plays an account switch on a running device.
  void sign_in_with(const std::string& token) {
    EXPECT_TRUE(store_account_file(data() / "account.bin", AccountRecord{token, "", false}));
    refresh_account_state(*store_);
  }

  // The language is fixed to mvf, the one the manager has an engine for. A test of another code
  // calls cloud_restore itself.
  response::ControlAck restore(const RestoreChoices& choices = {}, const RestoreLimits& limits = {}) {
    return cloud_restore(*store_, *manager_, "mvf", choices, limits);
  }

  // A snapshot of what a restore can write. The settings and phrases are raw file text, so even a
  // rewrite of equal values in another layout would show as a difference. words has no value as
  // long as there is no model to read, which keeps that apart from a model with no words.
  struct Files {
    std::string settings;
    std::string phrases;
    std::optional<std::vector<std::string>> words;
    friend bool operator==(const Files&, const Files&) = default;
  };
  Files files() const {
    return {testdata::read_file(data() / "settings.json"), testdata::read_file(data() / "phrases.tsv"),
            testdata::model_file_words(folder_ / "engine", Language::Mvf)};
  }
  // What the full backup leaves: its lexicon, its theme, its phrase beside the device's own.
  void expect_full_backup_restored() const {
    EXPECT_EQ(files().words, kBackedUpWords);
    EXPECT_EQ(current_settings(*store_)->theme, ThemeMode::Dark);
    EXPECT_EQ(current_settings(*store_)->api_base_url, server_.base_url());
    const auto phrases = current_phrases(*store_);
    // Fatal checks here leave only this helper, which is enough to keep the lines after them from
    // using a null table or a missing phrase.
    ASSERT_TRUE(phrases);
    EXPECT_EQ(phrases->size(), 2u);
    ASSERT_TRUE(phrases->contains("fresh"));
    // The backup phrase has five fields and the table entry six; the last one is 0 after a
    // restore.
    EXPECT_EQ(phrases->at("fresh"), (PhraseEntry{"fresh", "新的", "xd", 2, true, 0}));
  }

  fs::path data() const { return folder_ / "data"; }
  SettingsStore& store() { return *store_; }
  EngineManager& manager() { return *manager_; }
  testdata::LoopbackHttpServer& server() { return server_; }

 private:
  fs::path folder_;
  NullLogSink log_;
  testdata::LoopbackHttpServer server_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
};

// Builds the expected answer: the label of mvf, then each message after " · ". Two messages a and
// b give "label · a · b", and a single error gives "label · error".
std::string label_and(const std::vector<std::string>& messages) {
  std::string text = language_label(kZh, Language::Mvf);
  for (const std::string& message : messages) text += " · " + message;
  return text;
}

// Gives out devices in numbered folders below the test's own directory, so one test can run many
// devices side by side without shared files.
class CloudRestoreTest : public testdata::AccountDirTest {
 protected:
  void TearDown() override {
    // The offline switch is not tied to a device, so it would stay on for later tests. Turning it
    // off here also covers a test that ended early on a fatal check.
    set_offline_mode_switch(false);
    AccountDirTest::TearDown();
  }
  // The count goes up on each call: the first device gets folder "0", the next "1".
  fs::path next_folder() { return dir_ / std::to_string(devices_++); }
  std::unique_ptr<Device> device(std::function<LoopbackReply(Device&, const LoopbackRequest&)> script) {
    return std::make_unique<Device>(next_folder(), std::move(script));
  }
  // The reply is copied into the script, so it may be a temporary of the caller, and each request
  // gets the same one.
  std::unique_ptr<Device> serving(LoopbackReply reply) {
    return device([reply](Device&, const LoopbackRequest&) { return reply; });
  }

 private:
  int devices_ = 0;
};

// The flags go by position. As the cases below show, the second brings the lexicon, the third the
// settings and the fourth the phrases, while the first alone brings nothing.
constexpr RestoreChoices kEverything{true, true, true, true};

// Each row runs one restore on a new device. The x-sha256 header is optional: without it the
// archive is restored, its hex digits match in either case, and a wrong digest stops the restore.
// A value with bytes outside ASCII counts as no digest, which is why that row restores although
// the digest in it is wrong.
TEST_F(CloudRestoreTest, EachAnswerOfTheServerAndEachDocumentGivesItsMessageAndWritesOnlyWhenRestored) {
  const BackupArchive full = full_backup();
  std::string upper = full.checksum;
  // toupper is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string wrong = full.checksum;
  // Changes one digit to a different one, so the digest keeps its length and stays valid hex and
  // can fail only by its value.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  const std::string restored_all = label_and(
      {text_of("item.group.lexicon"), text_of("ui.settings"), text_of("item.group.phrase")});
  // Lowers only the unpack limit, to 1,048,576 bytes. Zeros pack into far fewer bytes, so those
  // rows meet this limit and not the download limit.
  const RestoreLimits one_mib{kArchiveDownloadLimit, std::size_t{1} << 20};
  // The padding alone fills the body limit, so the whole body is over it. The detail stands at the
  // front, yet the answer must be the general service message and not "x".
  const std::string long_detail = R"({"detail":"x","pad":")" + std::string(kResponseBodyLimit, 'p') + "\"}";

  // The defaults describe the usual row: refused, normal limits, everything chosen, one request
  // sent. A row that ends after its message therefore also expects unchanged files.
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string message;  // the whole answer
    bool restored = false;
    RestoreLimits limits = {};
    RestoreChoices choices = kEverything;
    bool sent = true;
  };
  // Several rows stand in pairs on both sides of an edge. 2^20 zeros unpack and then fail as JSON,
  // while one byte more is too large. A download limit equal to the body's size passes, and one
  // byte less refuses it. Version 2^63-1 still reads as a newer version, but 2^63, 1.0 and "1" are
  // invalid, since v must be an integer that fits 64 signed bits. A part that is absent is simply
  // not restored, whereas a null one is a type error.
  const std::vector<Case> cases = {
      {"nothing chosen", LoopbackReply(200, full.bytes), label_and({text_of("restore.no_changes")}), false, {},
       {true, false, false, false}, false},
      {"404", LoopbackReply(404, R"({"detail":"none"})"), label_and({"该语种还没有云端备份"})},
      {"the right digest in upper case", LoopbackReply(200, full.bytes, {{"x-sha256", upper}}), restored_all, true},
      {"a wrong digest", LoopbackReply(200, full.bytes, {{"x-sha256", wrong}}), label_and({"操作失败，请重试"})},
      {"a wrong digest with a byte no header value holds", LoopbackReply(200, full.bytes, {{"x-sha256", "\xc3\xbc" + wrong}}),
       restored_all, true},
      {"no digest", LoopbackReply(200, full.bytes), restored_all, true},
      {"not gzip", LoopbackReply(200, "{\"v\":1}"), label_and({"云端备份不是有效的压缩包"})},
      {"gzip of text that is no JSON", LoopbackReply(200, archive_of("abc")), label_and({"云端备份无法解析，请重新备份"})},
      {"zeros one byte over the unpack limit", LoopbackReply(200, archive_of(std::string((1 << 20) + 1, '\0'))),
       label_and({"云端备份过大"}), false, one_mib},
      {"zeros up to the unpack limit", LoopbackReply(200, archive_of(std::string(1 << 20, '\0'))),
       label_and({"云端备份无法解析，请重新备份"}), false, one_mib},
      {"the body one byte over the download limit", LoopbackReply(200, full.bytes), label_and({"云端备份过大"}), false,
       {full.bytes.size() - 1, kArchiveUnpackLimit}},
      {"the body at the download limit", LoopbackReply(200, full.bytes), restored_all, true,
       {full.bytes.size(), kArchiveUnpackLimit}},
      {"v 2", LoopbackReply(200, archive_of(R"({"v":2,"lang":"mvf"})")), label_and({"该备份来自更新版本的输入法，请先升级"})},
      {"v 2^63-1", LoopbackReply(200, archive_of(R"({"v":9223372036854775807,"lang":"mvf"})")),
       label_and({"该备份来自更新版本的输入法，请先升级"})},
      {"v 2^63", LoopbackReply(200, archive_of(R"({"v":9223372036854775808,"lang":"mvf"})")),
       label_and({"云端备份版本无效"})},
      {"v \"1\"", LoopbackReply(200, archive_of(R"({"v":"1","lang":"mvf"})")), label_and({"云端备份版本无效"})},
      {"v 1.0", LoopbackReply(200, archive_of(R"({"v":1.0,"lang":"mvf"})")), label_and({"云端备份版本无效"})},
      {"v 0", LoopbackReply(200, archive_of(R"({"v":0,"lang":"mvf"})")), label_and({"云端备份版本无效"})},
      {"v -1", LoopbackReply(200, archive_of(R"({"v":-1,"lang":"mvf"})")), label_and({"云端备份版本无效"})},
      {"no v", LoopbackReply(200, archive_of(R"({"lang":"mvf"})")), label_and({"云端备份版本无效"})},
      {"a top-level array", LoopbackReply(200, archive_of(R"([{"v":1,"lang":"mvf"}])")), label_and({"云端备份版本无效"})},
      {"settings as an array", LoopbackReply(200, archive_of(R"({"v":1,"lang":"mvf","settings":[]})")),
       label_and({"云端备份的字段类型无效"})},
      {"settings null", LoopbackReply(200, archive_of(R"({"v":1,"lang":"mvf","settings":null})")),
       label_and({"云端备份的字段类型无效"})},
      {"phrases as an object", LoopbackReply(200, archive_of(R"({"v":1,"lang":"mvf","phrases":{}})")),
       label_and({"云端备份的字段类型无效"})},
      {"userModel as a number", LoopbackReply(200, archive_of(R"({"v":1,"lang":"mvf","userModel":1})")),
       label_and({"云端备份的字段类型无效"})},
      {"only v 1 and lang", LoopbackReply(200, archive_of(R"({"v":1,"lang":"mvf","later":[1]})")),
       label_and({text_of("restore.no_changes")})},
      {"401", LoopbackReply(401, R"({"detail":"x"})"), label_and({"请先登录"})},
      {"500 with a detail", LoopbackReply(500, R"({"detail":"x"})"), label_and({"x"})},
      {"500 with a detail in a body over 10 MiB", LoopbackReply(500, long_detail), label_and({"服务异常"})},
      {"the backup of another language",
       LoopbackReply(200, archive_of(R"({"v":1,"lang":"zh","settings":{"theme":"dark"}})")),
       label_and({"云端备份语种与所选语种不一致"})},
      {"no lang", LoopbackReply(200, archive_of(R"({"v":1,"settings":{"theme":"dark"}})")),
       label_and({"云端备份语种与所选语种不一致"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto machine = serving(c.reply);
    // Taken after the device is set up, so it holds the device's own settings and phrase.
    const Device::Files before = machine->files();
    const response::ControlAck answer = machine->restore(c.choices, c.limits);
    EXPECT_EQ(answer.message, c.message);
    EXPECT_EQ(answer.ok, c.restored);
    // The exact count also shows that a failed answer is not asked for again. Only the row with
    // nothing chosen ends before a request.
    EXPECT_EQ(machine->server().requests().size(), c.sent ? 1u : 0u);
    if (c.restored) {
      machine->expect_full_backup_restored();
    } else {
      EXPECT_EQ(machine->files(), before);
    }
  }
}

// The archive holds all three parts each time and each row picks one. The checks compare in both
// directions, so a part that was not chosen must be absent just as the chosen one must be present.
TEST_F(CloudRestoreTest, OnlyTheChosenPartsAreWritten) {
  const BackupArchive full = full_backup();
  const struct {
    RestoreChoices choices;
    std::vector<std::string> messages;
    bool words, theme, phrase;
  } cases[] = {
      {{true, true, false, false}, {text_of("item.group.lexicon")}, true, false, false},
      {{true, false, true, false}, {text_of("ui.settings")}, false, true, false},
      {{false, false, false, true}, {text_of("item.group.phrase")}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messages.front());
    const auto machine = serving(LoopbackReply(200, full.bytes, {{"x-sha256", full.checksum}}));
    const response::ControlAck answer = machine->restore(c.choices);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.message, label_and(c.messages));
    EXPECT_EQ(machine->files().words.has_value(), c.words);
    EXPECT_EQ(current_settings(machine->store())->theme == ThemeMode::Dark, c.theme);
    EXPECT_EQ(current_phrases(machine->store())->contains("fresh"), c.phrase);
  }
}

TEST_F(CloudRestoreTest, TheDownloadAsksForTheLanguageWithTheAccountsToken) {
  const auto machine = serving(LoopbackReply(200, full_backup().bytes));
  // Fatal, as the request checks below mean little if the restore itself failed.
  ASSERT_TRUE(machine->restore().ok);
  const std::vector<LoopbackRequest> seen = machine->server().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/api/v1/backup/mvf");
  // User 5 is the account each device signs in with when it is built.
  EXPECT_EQ(seen[0].header("authorization"), "Bearer " + testdata::token_for_user(5));
  EXPECT_EQ(seen[0].header("x-tavn-ui-language"), "zh");
  EXPECT_EQ(seen[0].body, "");
}

// A crafted backup must not move the API base, and the token with it, to another server.
TEST_F(CloudRestoreTest, ABackupsApiBaseIsNotTaken) {
  // The document carries settings only, so the answer names that part alone.
  const auto machine = serving(LoopbackReply(
      200, archive_of(R"({"v":1,"lang":"mvf","settings":{"api_base_url":"https://evil.example","theme":"dark"}})")));
  const response::ControlAck answer = machine->restore();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.message, label_and({text_of("ui.settings")}));
  // The theme did change, which proves that the settings were applied and only the API base was
  // held back.
  EXPECT_EQ(current_settings(machine->store())->theme, ThemeMode::Dark);
  EXPECT_EQ(current_settings(machine->store())->api_base_url, machine->server().base_url());
  NullLogSink quiet;
  // The file is read as well as the store, because a foreign base written only to disk would take
  // effect at the next load.
  auto on_disk = load_settings(machine->data() / "settings.json", true, quiet);
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->settings.api_base_url, machine->server().base_url());
}

TEST_F(CloudRestoreTest, AnAccountThatChangedBeforeOrDuringTheDownloadStopsTheRestore) {
  const BackupArchive full = full_backup();
  {
    SCOPED_TRACE("switched while the server answers");
    // The switch happens while the restore waits for its answer: the request has already left with
    // user 5's token, and the account is user 6 by the time the archive arrives. One request is
    // therefore expected, but no write.
    const auto machine = device([&](Device& d, const LoopbackRequest&) {
      d.sign_in(6);
      return LoopbackReply(200, full.bytes);
    });
    // The account file is not part of the snapshot, so the sign-in inside the script does not
    // upset the comparison.
    const Device::Files before = machine->files();
    const response::ControlAck answer = machine->restore();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, label_and({"账号已切换，请重试"}));
    EXPECT_EQ(machine->server().requests().size(), 1u);
    EXPECT_EQ(machine->files(), before);
  }
  {
    SCOPED_TRACE("switched after the request was checked");
    const auto machine = serving(LoopbackReply(200, full.bytes));
    // Preparing and restoring are called apart here to leave a gap for the switch. The material
    // was made for user 5, so the second step must notice user 6 and stop before it sends
    // anything.
    BackupPreparation prepared = prepare_cloud_backup(machine->store(), "mvf");
    ASSERT_TRUE(std::holds_alternative<BackupMaterial>(prepared));
    machine->sign_in(6);
    const Device::Files before = machine->files();
    const response::ControlAck answer =
        restore_prepared_backup(machine->store(), machine->manager(), std::get<BackupMaterial>(prepared), kEverything);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, label_and({text_of("msg.need_login")}));
    EXPECT_TRUE(machine->server().requests().empty());
    EXPECT_EQ(machine->files(), before);
  }
  {
    SCOPED_TRACE("a token that names no account");
    const auto machine = serving(LoopbackReply(200, full.bytes));
    // The payload has a name but no user, so the restore answers as if nobody were signed in.
    machine->sign_in_with(testdata::token_with_payload(R"({"name":"x"})"));
    const response::ControlAck answer = machine->restore();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, label_and({text_of("msg.need_login")}));
    EXPECT_TRUE(machine->server().requests().empty());
  }
}

TEST_F(CloudRestoreTest, RefusalsOfTheRequestComeWithoutTheLabelAndTheOfflineSwitchSendsNothing) {
  const auto machine = serving(LoopbackReply(200, full_backup().bytes));
  // A code that is not known has no label to put in front, so the message stands alone. The
  // offline refusal below concerns mvf and does carry its label.
  EXPECT_EQ(cloud_restore(machine->store(), machine->manager(), "bo", kEverything).message, "未知语种码：bo");
  set_offline_mode_switch(true);
  const response::ControlAck offline = machine->restore();
  EXPECT_FALSE(offline.ok);
  EXPECT_EQ(offline.message, label_and({"单机模式已开启，联网功能不可用"}));
  EXPECT_TRUE(machine->server().requests().empty());
}

}  // namespace
}  // namespace tavn
