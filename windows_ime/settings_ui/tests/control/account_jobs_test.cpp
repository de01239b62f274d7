// SPDX-License-Identifier: Apache-2.0
// The account jobs against the fake API over loopback TLS, with a data directory of their own:
// what each request carries, what each reply makes of the event and of account.bin.
#include "control/account_jobs.h"
#include "control/settings_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>

#include "account/account_file.h"
#include "account_api_fixture.h"
#include "control/account_session.h"
#include "ime_core/json/json.h"
#include "platform/named_mutex.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;
using testing::AccountApiTest;
using testing::live_token;
using testing::LoopbackReply;

constexpr std::string_view kFailedText = "操作失败，请重试";

const ev::SignInStep& step_of(const JobEvent& event) { return std::get<ev::SignInStep>(event.payload); }

class AccountJobs : public AccountApiTest {
 protected:
  JobEvent send(std::string_view phone) { return send_sms_code(SendCodeInputs{api().base_url(), std::string(phone)}); }
  JobEvent verify(std::string_view phone = "13800138000", std::string_view code = "123456") {
    return verify_sms_code(VerifyCodeInputs{api().base_url(), std::string(phone), std::string(code)});
  }
  JobEvent sign_out_now() { return sign_out(SignOutInputs{api().base_url(), "Signed out"}); }
  void store(const AccountRecord& record) { ASSERT_TRUE(store_account_file(api().account_path(), record)); }
  std::string account_bytes() { return testdata::read_file(api().account_path()); }
};

TEST_F(AccountJobs, ASendWithoutTimingsTellsTheDefaults) {
  api().canned("POST", "/api/v1/account/sms/send", "{}");
  const JobEvent event = send("13800138000");
  EXPECT_EQ(event.message, "Code sent (valid for 300 seconds; you can resend after 60 seconds)");
  ASSERT_EQ(event.kind(), JobEventKind::SignInStep);
  EXPECT_TRUE(step_of(event).sent);
  EXPECT_EQ(step_of(event).resend_after_secs, 60U);
}

TEST_F(AccountJobs, OnlyANonNegativeWholeResendDelayCounts) {
  const struct {
    const char* resend_after;
    std::uint32_t secs;
  } cases[] = {{"-5", 60}, {"2.5", 60}, {"\"60\"", 60}, {"null", 60}, {"1e2", 60},
               {"30", 30}, {"0", 0},    {"4294967297", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resend_after);
    api().canned("POST", "/api/v1/account/sms/send",
                 std::string(R"({"ttlSeconds":120,"resendAfter":)") + c.resend_after + "}");
    const JobEvent event = send("13800138000");
    EXPECT_TRUE(step_of(event).sent);
    EXPECT_EQ(step_of(event).resend_after_secs, c.secs);
    EXPECT_EQ(event.message, "Code sent (valid for 120 seconds; you can resend after " + std::to_string(c.secs) +
                                 " seconds)");
  }
}

TEST_F(AccountJobs, ThePhoneIsSentTrimmedAndAMalformedOneNotAtAll) {
  (void)send(" 13800138000 ");
  ASSERT_EQ(api().requests().size(), 1U);
  EXPECT_EQ(api().requests()[0].method, "POST");
  EXPECT_EQ(api().requests()[0].target, "/api/v1/account/sms/send");
  EXPECT_EQ(api().requests()[0].body, R"({"phone":"13800138000"})");
  EXPECT_EQ(api().requests()[0].header("user-agent"), "TavnType-Windows/1.1.99");
  EXPECT_EQ(api().requests()[0].header("x-tavn-ui-language"), "en");
  for (const char* phone : {"1380013800", "23800138000", "1380013800a", "", "138001380000"}) {
    SCOPED_TRACE(phone);
    const JobEvent event = send(phone);
    EXPECT_EQ(event.message, kFailedText);
    EXPECT_FALSE(step_of(event).sent);
  }
  EXPECT_EQ(api().requests().size(), 1U) << "a malformed number went out";
}

TEST_F(AccountJobs, ASignInStoresTheLoginWhereTheServiceReadsIt) {
  api().canned("POST", "/api/v1/account/sms/verify",
               R"({"token":")" + live_token() + R"(","user":{"phoneMasked":"138****8000"}})");
  const JobEvent event = verify(" 13800138000 ", " 123456 ");
  EXPECT_EQ(event.kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(event.message, "");
  EXPECT_EQ(load_account(api().account_path()), (AccountRecord{live_token(), "138****8000", false}));
  ASSERT_EQ(api().requests().size(), 1U);
  const auto body = parse_json(api().requests()[0].body);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->find("phone")->text, "13800138000");
  EXPECT_EQ(body->find("code")->text, "123456");
  const JsonValue* device = body->find("device");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->find("device_id")->text, testdata::read_file(dir_ / "device.id").substr(0, 32));
  EXPECT_EQ(device->find("device_id")->text.size(), 32U);
  EXPECT_EQ(device->find("platform")->text, "windows");
  EXPECT_EQ(device->find("model")->text, "");
  EXPECT_TRUE(device->find("name")->is_string());
}

TEST_F(AccountJobs, AReplyWithoutAUsableTokenOrUserLeavesAccountBinAlone) {
  store(AccountRecord{live_token(7), "139****0000", false});
  const std::string before = account_bytes();
  const char* replies[] = {
      R"({"token":"a.b.c"})",
      R"({"token":"a.b.c","user":null})",
      R"({"token":"a.b.c","user":"138"})",
      R"({"user":{"phoneMasked":"138****8000"}})",
      R"({"token":7,"user":{}})",
      R"({"token":"  ","user":{}})",
      // A line feed would shift the fields after it and leave a file nobody reads.
      R"({"token":"a.b\nc","user":{}})",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    api().canned("POST", "/api/v1/account/sms/verify", reply);
    const JobEvent event = verify();
    EXPECT_EQ(event.kind(), JobEventKind::SignInStep);
    EXPECT_EQ(event.message, kFailedText);
    EXPECT_FALSE(step_of(event).sent);
    EXPECT_EQ(account_bytes(), before);
  }
}

TEST_F(AccountJobs, AMaskedPhoneOnTwoLinesIsNotStored) {
  api().canned("POST", "/api/v1/account/sms/verify",
               R"({"token":")" + live_token() + R"(","user":{"phoneMasked":"138\ntrue"}})");
  EXPECT_EQ(verify().kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(load_account(api().account_path()), (AccountRecord{live_token(), "", false}));
}

TEST_F(AccountJobs, AMalformedCodeSendsNothing) {
  for (const char* code : {"12345", "1234567", "12345a", ""}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(verify("13800138000", code).message, kFailedText);
  }
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(AccountJobs, AnAccountMutexHeldPastTheWaitIsBusy) {
  store(AccountRecord{live_token(7), "139****0000", false});
  const std::string before = account_bytes();
  // The holder stands for the service: the lock is its open file's, so it excludes this process too.
  auto held = take_named_mutex(*account_mutex_path(api().account_path()), std::chrono::milliseconds(0));
  ASSERT_TRUE(held);
  const auto started = std::chrono::steady_clock::now();
  const JobEvent event = verify();
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4900));
  EXPECT_EQ(event.message, "账号存储正忙，请重试");
  EXPECT_EQ(event.kind(), JobEventKind::SignInStep);
  EXPECT_EQ(account_bytes(), before);
}

TEST_F(AccountJobs, ASignOutThatCannotTakeTheMutexDoesNotSayItSignedOut) {
  store(AccountRecord{live_token(), "138", false});
  auto held = take_named_mutex(*account_mutex_path(api().account_path()), std::chrono::milliseconds(0));
  ASSERT_TRUE(held);
  const JobEvent event = sign_out_now();
  EXPECT_EQ(event.kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(event.message, "账号存储正忙，请重试");
  EXPECT_TRUE(std::filesystem::exists(api().account_path()));
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(AccountJobs, OfflineModeSendsNoRequestAtAll) {
  set_offline_mode_switch(true);
  store(AccountRecord{live_token(), "138", false});
  EXPECT_EQ(send("13800138000").message, "单机模式已开启，联网功能不可用");
  EXPECT_EQ(verify().message, "单机模式已开启，联网功能不可用");
  const JobEvent profile = profile_job(ProfileInputs{api().base_url(), live_token(), 1});
  EXPECT_EQ(std::get<ev::ProfileLoaded>(profile.payload).profile.error().kind, ApiError::Kind::OfflineMode);
  // Signing out still removes the login, without telling the server.
  EXPECT_EQ(sign_out_now().message, "Signed out");
  EXPECT_FALSE(std::filesystem::exists(api().account_path()));
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(AccountJobs, AnAddressThatIsNotHttpsIsRefusedBeforeSending) {
  const auto profile = fetch_profile(settings_api_client("http://example.test", live_token()),
                                     live_token());
  ASSERT_FALSE(profile);
  EXPECT_EQ(profile.error().kind, ApiError::Kind::Network);
  EXPECT_EQ(profile.error().text, "不安全的地址：仅允许 https");
  const JobEvent event = send_sms_code(SendCodeInputs{"http://example.test", "13800138000"});
  EXPECT_EQ(event.message, "网络连接失败，请检查网络后重试");
}

TEST_F(AccountJobs, TheProfileCarriesTheTokenAndReadsTheUser) {
  const JobEvent event = profile_job(ProfileInputs{api().base_url(), live_token(), 9});
  const auto& loaded = std::get<ev::ProfileLoaded>(event.payload);
  EXPECT_EQ(loaded.request, 9U);
  EXPECT_EQ(loaded.api_base, api().base_url());
  EXPECT_EQ(loaded.access_token, live_token());
  ASSERT_TRUE(loaded.profile);
  EXPECT_EQ(*loaded.profile, (AccountRecord{live_token(), "138****8000", false}));
  ASSERT_EQ(api().requests().size(), 1U);
  EXPECT_EQ(api().requests()[0].method, "GET");
  EXPECT_EQ(api().requests()[0].target, "/api/v1/account/profile");
  EXPECT_EQ(api().requests()[0].header("authorization"), "Bearer " + live_token());
}

TEST_F(AccountJobs, ARefusedTokenIsMarkedSignedOutOnlyForTheConfiguredBase) {
  api().script("GET /api/v1/account/profile", LoopbackReply(401, R"({"detail":"expired"})"));
  const struct {
    const char* name;
    std::string configured;
    bool marked;
  } cases[] = {
      {"the configured base", api().base_url(), true},
      {"with a trailing slash", api().base_url() + "//", true},
      {"another base", "https://api.example.test", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store(AccountRecord{live_token(), "138", false});
    api().write_settings(c.configured);
    const JobEvent event = profile_job(ProfileInputs{api().base_url(), live_token(), 1});
    EXPECT_EQ(std::get<ev::ProfileLoaded>(event.payload).profile.error().kind, ApiError::Kind::SignedOut);
    EXPECT_EQ(load_account(api().account_path())->signed_out, c.marked);
  }
}

TEST_F(AccountJobs, AnotherRefusalMarksNothing) {
  api().script("GET /api/v1/account/profile", LoopbackReply(500, R"({"detail":"down"})"));
  store(AccountRecord{live_token(), "138", false});
  const JobEvent event = profile_job(ProfileInputs{api().base_url(), live_token(), 1});
  EXPECT_EQ(std::get<ev::ProfileLoaded>(event.payload).profile.error().text, "down");
  EXPECT_FALSE(load_account(api().account_path())->signed_out);
}

TEST_F(AccountJobs, SigningOutTellsTheServerOnlyWithAUsableToken) {
  const struct {
    const char* name;
    AccountRecord stored;
    bool told;
  } cases[] = {
      {"usable", AccountRecord{live_token(), "138", false}, true},
      {"marked signed out", AccountRecord{live_token(), "138", true}, false},
      {"expired", AccountRecord{testdata::token_for_user(42, ",\"exp\":1"), "138", false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.stored);
    const std::size_t before = api().requests().size();
    const JobEvent event = sign_out_now();
    EXPECT_EQ(event.kind(), JobEventKind::AccountChanged);
    EXPECT_EQ(event.message, "Signed out");
    EXPECT_FALSE(std::filesystem::exists(api().account_path()));
    ASSERT_EQ(api().requests().size(), before + (c.told ? 1 : 0));
    if (c.told) {
      const testdata::LoopbackRequest logout = api().requests().back();
      EXPECT_EQ(logout.method, "POST");
      EXPECT_EQ(logout.target, "/api/v1/account/logout");
      EXPECT_EQ(logout.header("authorization"), "Bearer " + live_token());
      EXPECT_EQ(logout.body, "");
    }
  }
}

TEST_F(AccountJobs, SigningOutWithoutALoginOrWhenTheServerFailsStillSignsOut) {
  EXPECT_EQ(sign_out_now().message, "Signed out");
  EXPECT_TRUE(api().requests().empty());
  api().script("POST /api/v1/account/logout", LoopbackReply::hang_up_reply());
  store(AccountRecord{live_token(), "138", false});
  EXPECT_EQ(sign_out_now().message, "Signed out");
  EXPECT_FALSE(std::filesystem::exists(api().account_path()));
}

TEST_F(AccountJobs, TheStoredTokenIsUsableByItsMarkBlanknessAndExpiry) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const struct {
    const char* name;
    AccountRecord stored;
    bool usable;
  } cases[] = {
      {"exp now", AccountRecord{testdata::token_for_user(42, ",\"exp\":" + std::to_string(now)), "", false}, false},
      {"exp ahead", AccountRecord{live_token(), "", false}, true},
      {"payload not base64url", AccountRecord{"head.%%%.sig", "", false}, true},
      {"no exp", AccountRecord{testdata::token_for_user(42), "", false}, true},
      {"blank", AccountRecord{" \t ", "", false}, false},
      {"marked signed out", AccountRecord{live_token(), "", true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.stored);
    EXPECT_EQ(load_account_state(), c.usable ? std::optional(c.stored.access_token) : std::nullopt);
  }
  std::filesystem::remove(api().account_path());
  EXPECT_EQ(load_account_state(), std::nullopt);
}

TEST_F(AccountJobs, TheSessionIsTheTokensUserWhateverItsMark) {
  EXPECT_EQ(load_account_session(), std::nullopt);
  store(AccountRecord{live_token(42), "", true});
  EXPECT_EQ(load_account_session(), 42U);
  store(AccountRecord{"head.%%%.sig", "", false});
  EXPECT_EQ(load_account_session(), std::nullopt);
}

TEST(ApiErrorText, EachKindShowsItsText) {
  using K = ApiError::Kind;
  EXPECT_EQ(api_error_text(ApiError{K::OfflineMode, "", 0}), "单机模式已开启，联网功能不可用");
  EXPECT_EQ(api_error_text(ApiError{K::SignedOut, "", 401}), "请先登录");
  EXPECT_EQ(api_error_text(ApiError{K::InvalidResponse, "缺字段 token", 0}), "操作失败，请重试");
  EXPECT_EQ(api_error_text(ApiError{K::Network, "refused", 0}), "网络连接失败，请检查网络后重试");
  EXPECT_EQ(api_error_text(ApiError{K::Service, "忙", 503}), "忙");
}

}  // namespace
}  // namespace tavn::settings_control
