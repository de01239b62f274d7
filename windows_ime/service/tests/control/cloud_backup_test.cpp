// SPDX-License-Identifier: Apache-2.0
// CloudBackup: the checks before anything is gathered, the document it uploads and how, and the
// answer it gives.
#include <gtest/gtest.h>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "backup_engines.h"
#include "control/control_handlers.h"
#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "net/backup_upload.h"
#include "net/gzip_archive.h"
#include "net/sha256_hex.h"
#include "net/sync_handle.h"
#include "phrase/phrase_entry.h"
#include "session/service_context.h"
#include "store/account_refresh.h"
#include "store/phrase_store.h"
#include "store_fixture.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

class CloudBackupTest : public testdata::StoreTest {
 protected:
  void TearDown() override {
    set_offline_mode_switch(false);
    context_.reset();
    manager_.reset();
    StoreTest::TearDown();
  }
  // The store over settings.json holding extra members besides the API base of the server.
  void open(std::string_view settings_members = "") {
    write_text(data() / "settings.json", R"({"ui_language": "zh", "api_base_url": ")" + server_.base_url() + R"(/")" +
                                             std::string(settings_members) + "}");
    make_context();
    manager_ = testdata::manager_without_engines(dir_, std::shared_ptr<LogSink>(&log_, [](LogSink*) {}));
    context_ = make_service_context(manager_, std::make_shared<UiHandle>(), store_);
  }
  void sign_in() {
    ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{testdata::token_for_user(5), "", false}));
    refresh_account_state(*store_);
  }
  response::ControlAck backup(std::string_view lang) {
    const Response response = cloud_backup_action(*context_, lang);
    const auto* ack = std::get_if<response::ControlAck>(&response);
    EXPECT_NE(ack, nullptr);
    return ack ? *ack : response::ControlAck{};
  }
  // The document of the one upload the server received.
  JsonValue uploaded_document() {
    const auto requests = server_.requests();
    EXPECT_EQ(requests.size(), 1u);
    if (requests.empty()) return {};
    auto text = unpack_archive(requests[0].body);
    EXPECT_TRUE(text.has_value());
    auto parsed = parse_json(text.value_or(""));
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(JsonValue());
  }

  testdata::LoopbackHttpServer server_{testdata::replies_in_order(std::vector<LoopbackReply>(4, LoopbackReply(201, "{}")))};
  std::shared_ptr<EngineManager> manager_;
};

TEST_F(CloudBackupTest, TheRequestIsCheckedBeforeAnythingIsSent) {
  open();
  const struct {
    const char* lang;
    bool signed_in;
    bool offline;
    const char* ui;
    const char* message;
  } cases[] = {
      {"bo", true, false, "zh", "未知语种码：bo"},
      {"ug", true, false, "zh", "未知语种码：ug"},
      {"kk_arab", true, false, "en", "未知语种码：kk_arab"},
      {"latin", true, false, "zh", "未知语种码：latin"},
      {"", true, false, "zh", "未知语种码："},
      {"zh", false, false, "zh", "登录后可用"},
      {"zh", false, false, "en", "Sign in to use this"},
      {"mvf", true, true, "zh", "单机模式已开启，联网功能不可用"},
      {"mvf", true, true, "en", "Offline mode is on — network features are unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.signed_in ? " signed in" : "") + (c.offline ? " offline " : " ") + c.ui);
    std::filesystem::remove(data() / "account.bin");
    refresh_account_state(*store_);
    if (c.signed_in) sign_in();
    write_text(data() / "settings.json", R"({"ui_language": ")" + std::string(c.ui) + R"(", "api_base_url": ")" +
                                             server_.base_url() + R"(", "offline_mode": )" +
                                             (c.offline ? "true" : "false") + "}");
    reload_settings(*store_);
    const response::ControlAck answer = backup(c.lang);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, c.message);
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CloudBackupTest, TheArchiveIsPutWithItsChecksumTheDeviceAndTheToken) {
  open(R"(, "voice_mic_id": "mic-1", "sync_phrases": false)");
  sign_in();
  const response::ControlAck answer = backup("mvf");
  EXPECT_TRUE(answer.ok) << answer.message;
  EXPECT_EQ(answer.message, "备份完成：传统蒙古文");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& put = requests[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.target, "/api/v1/backup/mvf");
  EXPECT_EQ(put.header("authorization"), "Bearer " + testdata::token_for_user(5));
  EXPECT_EQ(put.header("content-type"), "application/octet-stream");
  EXPECT_EQ(put.header("x-sha256"), sha256_hex(put.body));
  EXPECT_EQ(put.header("x-device-id"), "") << "no sync worker runs";
  EXPECT_EQ(put.header("x-tavn-ui-language"), "zh");
  const JsonValue document = uploaded_document();
  EXPECT_EQ(document.find("lang")->text, "mvf");
  EXPECT_EQ(document.find("userModel")->text, "") << "no lexicon";
  EXPECT_TRUE(document.find("phrases")->items.empty());
  EXPECT_EQ(document.find("settings")->find("voice_mic_id"), nullptr);
  EXPECT_EQ(document.find("settings")->find("sync_phrases"), nullptr);
  EXPECT_EQ(document.find("settings")->find("ui_language")->text, "zh");
}

TEST_F(CloudBackupTest, TheDocumentCarriesTheStoredLexiconThePhrasesAndTheWorkersDevice) {
  open();
  sign_in();
  testdata::store_lexicon_word(*manager_, Language::Zh, "词语");
  PhraseTable phrases;
  phrases["p1"] = PhraseEntry{"p1", "你好", "nh", -3, true, 99};
  ASSERT_TRUE(save_phrases(*store_, phrases));
  set_sync_handle(*store_, std::make_shared<SyncHandle>("device-42"));
  ASSERT_TRUE(backup("zh").ok);
  EXPECT_EQ(server_.requests().at(0).header("x-device-id"), "device-42");
  const JsonValue document = uploaded_document();
  EXPECT_NE(document.find("userModel")->text.find("词语"), std::string::npos) << document.find("userModel")->text;
  ASSERT_EQ(document.find("phrases")->items.size(), 1u);
  const JsonValue& phrase = document.find("phrases")->items[0];
  EXPECT_EQ(phrase.find("sort_order")->text, "-3");
  EXPECT_EQ(phrase.find("code")->text, "nh");
  EXPECT_EQ(phrase.find("last_used"), nullptr);
}

TEST_F(CloudBackupTest, AFailedLexiconExportSendsNothing) {
  open();
  sign_in();
  testdata::break_lexicon_lock(*manager_, Language::Zh);
  const response::ControlAck answer = backup("zh");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.message, "个人词库正在重置");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CloudBackupTest, EveryLoadedModelIsPersistedFirstAndAFailureIsOnlyLogged) {
  open();
  sign_in();
  manager_ = testdata::manager_with_failing_engine(dir_, Language::Zh, std::shared_ptr<LogSink>(&log_, [](LogSink*) {}));
  context_ = make_service_context(manager_, std::make_shared<UiHandle>(), store_);
  testdata::store_lexicon_word(*manager_, Language::Mvf, "ᠦᠭᠡ");
  const response::ControlAck answer = backup("mvf");
  EXPECT_TRUE(answer.ok) << answer.message;
  const std::vector<std::string> warnings = lines(LogLevel::Warn);
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& line) { return line.starts_with("zh 模型队列冲刷失败："); }),
            1)
      << ::testing::PrintToString(warnings);
  EXPECT_NE(uploaded_document().find("userModel")->text.find("ᠦᠭᠡ"), std::string::npos);
}

TEST_F(CloudBackupTest, TheServersAnswerDecidesTheResult) {
  const struct {
    LoopbackReply reply;
    bool ok;
    const char* message;
  } cases[] = {
      {LoopbackReply(201, "{}"), true, "备份完成：中文"},
      {LoopbackReply(200, ""), false, "操作失败，请重试"},
      {LoopbackReply(401, ""), false, "请先登录"},
      {LoopbackReply(500, R"({"detail":"备份过大"})"), false, "备份过大"},
      {LoopbackReply::hang_up_reply(), false, "网络连接失败，请检查网络后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    write_text(data() / "settings.json", R"({"ui_language": "zh", "api_base_url": ")" + server.base_url() + R"("})");
    if (!store_) open();
    reload_settings(*store_);
    sign_in();
    const response::ControlAck answer = backup("zh");
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.message, c.message);
  }
}

TEST(UploadBackup, NothingIsSentWhileOfflineModeIsOn) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(201, "{}")}));
  const ApiClient client = join_api_url(server.base_url(), "tok", std::make_shared<ApiAgent>([] { return "zh"; }));
  set_offline_mode_switch(true);
  auto uploaded = upload_backup(client, Language::Zh, "archive", "sum", "");
  set_offline_mode_switch(false);
  ASSERT_FALSE(uploaded);
  EXPECT_EQ(uploaded.error().kind, ApiError::Kind::OfflineMode);
  EXPECT_TRUE(server.requests().empty());
}

TEST(BackupDoneMessage, TheLabelFillsThePlaceholderOrFollowsTheText) {
  UiStringTable with;
  with.entries = {{"msg.backup_done", "已备份 {} 的数据，{}"}, {"lang.zh", "中文"}};
  UiStringTable without;
  without.entries = {{"msg.backup_done", "已备份"}, {"lang.mvf", "蒙古文"}};
  EXPECT_EQ(backup_done_message(UiTables{&with, &with}, Language::Zh), "已备份 中文 的数据，{}");
  EXPECT_EQ(backup_done_message(UiTables{&without, &without}, Language::Mvf), "已备份 蒙古文");
}

}  // namespace
}  // namespace tavn
