// SPDX-License-Identifier: Apache-2.0
#include "store/signed_in_account.h"

#include <gtest/gtest.h>

#include "../account/account_fixture.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using std::chrono::system_clock;

class SignedInAccountTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_.emplace(data_paths_in(dir_), LoadedSettings{}, log_);
  }

  void store_record(std::optional<AccountRecord> record) {
    auto slot = store_->account.record.write();
    ASSERT_TRUE(slot);
    **slot = std::move(record);
  }

  NullLogSink log_;
  std::optional<SettingsStore> store_;
  // 2026-12-19T00:00:00Z
  WallClock now_ = [] { return system_clock::time_point(std::chrono::seconds(1'797'638'400)); };
};

TEST_F(SignedInAccountTest, TokenWhenOneMayBeSent) {
  const std::string expiring_now = testdata::token_with_payload(R"({"user_id":7,"exp":1797638400})");
  const std::string expiring_later = testdata::token_with_payload(R"({"user_id":7,"exp":1797638400.5})");
  const struct {
    std::optional<AccountRecord> record;
    std::optional<std::string> token;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {AccountRecord{"plain-token", "", false}, "plain-token"},
      {AccountRecord{" padded ", "", false}, " padded "},
      {AccountRecord{"plain-token", "", true}, std::nullopt},
      {AccountRecord{"   ", "", false}, std::nullopt},
      {AccountRecord{"\t\n", "", false}, std::nullopt},
      {AccountRecord{testdata::token_with_payload(R"({"exp":1})"), "", false}, std::nullopt},
      {AccountRecord{expiring_now, "", false}, std::nullopt},
      {AccountRecord{expiring_later, "", false}, expiring_later},
      {AccountRecord{testdata::token_with_payload(R"({"exp":"1"})"), "", false},
       testdata::token_with_payload(R"({"exp":"1"})")},
      {AccountRecord{testdata::token_with_payload(R"({"user_id":3})"), "", false},
       testdata::token_with_payload(R"({"user_id":3})")},
      {AccountRecord{"a.!!!.c", "", false}, "a.!!!.c"},
  };
  for (const auto& c : cases) {
    store_record(c.record);
    EXPECT_EQ(signed_in_account(*store_, now_), c.token) << (c.record ? c.record->access_token : "<none>");
  }
}

TEST_F(SignedInAccountTest, BrokenAccountLockCountsAsSignedOut) {
  store_record(AccountRecord{"plain-token", "", false});
  try {
    auto slot = store_->account.record.write();
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(signed_in_account(*store_, now_), std::nullopt);
}

}  // namespace
}  // namespace tavn
