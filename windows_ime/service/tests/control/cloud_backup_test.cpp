// CloudBackup's answers before anything is sent, and the upload of a backup document.
#include <gtest/gtest.h>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "control/control_handlers.h"
#include "loopback_server/loopback_server.h"
#include "net/backup_upload.h"
#include "store/account_refresh.h"
#include "store_fixture.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

class CloudBackupTest : public testdata::StoreTest {
 protected:
  void TearDown() override {
    set_offline_mode_switch(false);
    StoreTest::TearDown();
  }
  void sign_in() {
    ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{testdata::token_for_user(5), "", false}));
    refresh_account_state(*store_);
  }
  static response::ControlAck ack_of(const Response& response) {
    const auto* ack = std::get_if<response::ControlAck>(&response);
    EXPECT_NE(ack, nullptr);
    return ack ? *ack : response::ControlAck{};
  }
};

TEST_F(CloudBackupTest, TheRequestIsCheckedBeforeAnythingIsGathered) {
  make_context();
  const struct {
    const char* lang;
    bool signed_in;
    bool offline;
    const char* message;
  } cases[] = {
      {"bo", true, false, "未知语种码：bo"},
      {"", true, false, "未知语种码："},
      {"zh", false, false, "请先登录"},
      {"zh", true, true, "单机模式已开启，联网功能不可用"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.signed_in ? " signed in" : "") + (c.offline ? " offline" : ""));
    std::filesystem::remove(data() / "account.bin");
    refresh_account_state(*store_);
    if (c.signed_in) sign_in();
    set_offline_mode_switch(c.offline);
    const response::ControlAck answer = ack_of(cloud_backup_action(*context_, c.lang));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, c.message);
  }
}

TEST_F(CloudBackupTest, ThePreparedMaterialCarriesTheTokenAndTheApiBase) {
  make_context();
  sign_in();
  BackupPreparation prepared = prepare_cloud_backup(*store_, "mn_cyrl");
  ASSERT_TRUE(std::holds_alternative<BackupMaterial>(prepared));
  const BackupMaterial& material = std::get<BackupMaterial>(prepared);
  EXPECT_EQ(material.language, Language::MnCyrl);
  EXPECT_EQ(material.bearer_token, testdata::token_for_user(5));
  EXPECT_EQ(material.settings, current_settings(*store_));
}

}  // namespace
}  // namespace tavn
