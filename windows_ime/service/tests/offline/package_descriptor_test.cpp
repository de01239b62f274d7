// SPDX-License-Identifier: Apache-2.0
// Asking for the offline package against a scripted loopback server, with waits on a fake clock:
// how long each "still building" reply makes it wait, the replies it refuses, the account checks
// and sign-out, the overall limit and the cancel flag.
#include "offline/package_descriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "loopback_server/loopback_server.h"
#include "net/api_agent.h"
#include "net/api_error.h"
#include "store/account_refresh.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using Kind = PackageTaskOutcome::Kind;

// Holds both fields without which a 200 reply is refused.
constexpr std::string_view kReady = R"({"downloadUrl":"https://cdn.example/p.tar.gz","sha256":"AB12","sizeBytes":40})";

// Runs the request loop alone, without downloading an archive. Replies come from a script that
// each case can replace, and waits only move a fake clock, so ten minutes of building cost no real
// time.
class PackageDescriptorTest : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = testdata::open_data_store(dir_ / "data", log_);
    runtime_.layout = offline_layout_under(dir_ / "root");
    runtime_.progress.emplace();
    // Starts at another phase so that the change to "building" can be seen.
    runtime_.progress->phase = "downloading";
    sign_in(7);
    // The identity the job was started with. A later sign_in leaves it alone, and that difference
    // is what the login check has to find.
    account_ = *current_account_identity(*store_);
  }

  void sign_in(std::uint64_t user) {
    ASSERT_TRUE(store_account_file(store_->account_path, AccountRecord{testdata::token_for_user(user), "", false}));
    refresh_account_state(*store_);
  }
  bool signed_out() {
    auto slot = store_->account.record.read();
    // The slot may yield nothing, or hold a null record. Both count as not signed out.
    return slot && **slot && (**slot)->signed_out;
  }

  // Every sleep moves the clock by what it slept; on_sleep sees the count of sleeps so far.
  PackageRequestContext context() {
    PackageRequestContext context;
    context.agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    context.api_base = server_.base_url();
    context.store = store_;
    context.clock.now = [this] { return std::chrono::steady_clock::time_point(std::chrono::seconds(now_.load())); };
    context.clock.sleep = [this](std::chrono::seconds slept) {
      sleeps_.push_back(slept);
      now_ += slept.count();
      // Runs after the sleep is recorded and the clock moved, so a call with 1 means that one
      // second has already passed.
      if (on_sleep) on_sleep(sleeps_.size());
    };
    return context;
  }
  PackageDescriptorResult request(std::vector<std::string> languages = {"mn_cyrl"}, std::uint8_t dialect = 0) {
    return request_package_url(context(), runtime_, account_, languages, dialect, control_);
  }
  void script(std::vector<LoopbackReply> replies) { script_ = testdata::replies_in_order(std::move(replies)); }
  // The seconds of one wait: every sleep is a single second.
  std::size_t slept_seconds() const {
    // A longer sleep would delay a cancel, since the flag can only be noticed between sleeps.
    for (std::chrono::seconds s : sleeps_) EXPECT_EQ(s, 1s);
    return sleeps_.size();
  }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  OfflineRuntime runtime_;
  AccountIdentity account_;
  DownloadControl control_;
  // Atomic because the server's handler moves the clock too. The start at 5000 is already beyond
  // the 600 s limit, so a limit measured from zero instead of from the first request would fail at
  // once.
  std::atomic<std::int64_t> now_{5'000};
  std::vector<std::chrono::seconds> sleeps_;
  std::function<void(std::size_t)> on_sleep;
  testdata::LoopbackScript script_ = testdata::replies_in_order({LoopbackReply(200, std::string(kReady))});
  // Declared last, so it is destroyed first and cannot call a script_ that is gone. The handler
  // looks script_ up on each request, so a new script takes effect immediately.
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& r) { return script_(r); }};
};

TEST_F(PackageDescriptorTest, AStillBuildingReplyWaitsItsTimeThenAsksAgain) {
  struct Case {
    const char* name;
    LoopbackReply first;
    std::size_t seconds;
  };
  // Whole numbers from 0 up are held between 3 and 120: 0 becomes 3, 45 stays and 500 becomes 120.
  // A missing, negative, fractional or quoted value counts as not given and waits 10, so -5 gives
  // 10 and not 3.
  const std::vector<Case> cases = {
      {"202 without a body", LoopbackReply(202, ""), 10},
      {"retryAfterSeconds 0", LoopbackReply(202, R"({"retryAfterSeconds":0})"), 3},
      {"retryAfterSeconds 1", LoopbackReply(202, R"({"retryAfterSeconds":1})"), 3},
      {"retryAfterSeconds 2", LoopbackReply(202, R"({"retryAfterSeconds":2})"), 3},
      {"retryAfterSeconds 3", LoopbackReply(202, R"({"retryAfterSeconds":3})"), 3},
      {"retryAfterSeconds 45", LoopbackReply(202, R"({"retryAfterSeconds":45})"), 45},
      {"retryAfterSeconds 120", LoopbackReply(202, R"({"retryAfterSeconds":120})"), 120},
      {"retryAfterSeconds 500", LoopbackReply(202, R"({"retryAfterSeconds":500})"), 120},
      {"retryAfterSeconds -5", LoopbackReply(202, R"({"retryAfterSeconds":-5})"), 10},
      {"retryAfterSeconds 2.5", LoopbackReply(202, R"({"retryAfterSeconds":2.5})"), 10},
      {"retryAfterSeconds \"7\"", LoopbackReply(202, R"({"retryAfterSeconds":"7"})"), 10},
      {"200 status building", LoopbackReply(200, R"({"status":"building","retryAfterSeconds":4})"), 4},
      {"200 status building, no wait given", LoopbackReply(200, R"({"status":"building"})"), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sleeps_.clear();
    runtime_.progress->phase = "downloading";
    script({c.first, LoopbackReply(200, std::string(kReady))});
    // The server keeps its requests across all cases, so each case counts only what it adds.
    const std::size_t before = server_.requests().size();
    PackageDescriptorResult result = request();
    ASSERT_TRUE(result.has_value()) << result.error().text;
    EXPECT_EQ(result->download_url, "https://cdn.example/p.tar.gz");
    EXPECT_EQ(slept_seconds(), c.seconds);
    EXPECT_EQ(server_.requests().size() - before, 2u);
    // The ready reply does not move the phase on; it is still "building" when the descriptor is
    // handed back.
    EXPECT_EQ(runtime_.progress->phase, "building");
  }
}

TEST_F(PackageDescriptorTest, AReadyReplyThatIsNoUsableDescriptorFailsWithItsText) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string text;
  };
  // The status is compared with its case, so "Building" passes for a ready reply and fails on the
  // missing fields. A 403 that carries a text detail shows that text and keeps the user signed in,
  // unlike the 403 bodies in the refused token test.
  const std::vector<Case> cases = {
      {"status Building, capital B", LoopbackReply(200, R"({"status":"Building"})"), "打包报文缺 downloadUrl / sha256"},
      {"no sha256", LoopbackReply(200, R"({"downloadUrl":"https://x/p"})"), "打包报文缺 downloadUrl / sha256"},
      {"empty downloadUrl", LoopbackReply(200, R"({"downloadUrl":"","sha256":"ab"})"), "打包报文缺 downloadUrl / sha256"},
      {"403 with a detail", LoopbackReply(403, R"({"detail":"套餐未开通离线包"})"), "套餐未开通离线包"},
      {"500 with a detail", LoopbackReply(500, R"({"detail":"打包服务繁忙"})"), "打包服务繁忙"},
      {"404 without one", LoopbackReply(404, "not here"), std::string(kServiceFailedText)},
      {"connection closed", LoopbackReply::hang_up_reply(), std::string(kNetworkFailedText)},
      {"200 that is no JSON", LoopbackReply(200, "<html>"), std::string(kInvalidResponseText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script({c.reply});
    PackageDescriptorResult result = request();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (PackageTaskOutcome{Kind::Failure, c.text}));
    // None of these is retried: only a "still building" reply leads to a wait.
    EXPECT_TRUE(sleeps_.empty());
    EXPECT_FALSE(signed_out());
  }
}

TEST_F(PackageDescriptorTest, AFieldOfAnotherTypeNamesTheReaderFault) {
  // Both required fields are present, so the quoted number alone causes the failure.
  script({LoopbackReply(200, R"({"downloadUrl":"https://x/p","sha256":"ab","sizeBytes":"5"})")});
  PackageDescriptorResult result = request();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, Kind::Failure);
  ASSERT_TRUE(result.error().text.starts_with("打包报文异常：")) << result.error().text;
  // Only the prefix and the field name are fixed; the rest of the reader's wording may change.
  EXPECT_NE(result.error().text.find("sizeBytes"), std::string::npos) << result.error().text;
}

TEST_F(PackageDescriptorTest, ARefusedTokenIsSignedOutAndTheUserAskedToSignInAgain) {
  // The first body goes out with 401, the others with 403. A 403 whose detail is absent or not a
  // string counts as a refused token, so all four end in a sign-out.
  for (const char* body : {R"({"detail":"expired"})", "", R"({"detail":5})", "{}"}) {
    const bool is_401 = std::string_view(body) == R"({"detail":"expired"})";
    SCOPED_TRACE(std::string(is_401 ? "401 " : "403 ") + body);
    // The case before signed the account out, so the login and the job's identity are set up
    // again.
    sign_in(7);
    account_ = *current_account_identity(*store_);
    script({LoopbackReply(is_401 ? 401 : 403, body)});
    PackageDescriptorResult result = request();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (PackageTaskOutcome{Kind::Failure, "请重新登录"}));
    EXPECT_TRUE(signed_out());
  }
}

TEST_F(PackageDescriptorTest, EachRequestIsAnAuthorisedPostOfTheJobsLanguagesAndDialect) {
  struct Case {
    std::uint8_t dialect;
    const char* code;
  };
  for (const Case c : {Case{0, "wz"}, Case{1, "ad"}, Case{2, "kb"}}) {
    SCOPED_TRACE(c.code);
    // The building reply forces a second request, so the repeat is checked as strictly as the
    // first.
    script({LoopbackReply(202, R"({"retryAfterSeconds":3})"), LoopbackReply(200, std::string(kReady))});
    const std::size_t before = server_.requests().size();
    ASSERT_TRUE(request({"mvf", "mn_cyrl"}, c.dialect).has_value());
    const std::vector<LoopbackRequest> sent = server_.requests();
    ASSERT_EQ(sent.size() - before, 2u);
    for (std::size_t i = before; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].method, "POST");
      EXPECT_EQ(sent[i].target, "/api/v1/offline/package/url");
      EXPECT_EQ(sent[i].header("authorization"), "Bearer " + account_.access_token);
      const std::string body = R"({"languages":["mvf","mn_cyrl"],"platform":"windows_x64","tibetanDialect":")";
      // The body is compared as a whole string, which also fixes the key order, the spacing and
      // the order of the languages.
      EXPECT_EQ(sent[i].body, body + c.code + "\"}");
    }
  }
}

TEST_F(PackageDescriptorTest, ALoginChangedWhileBuildingEndsAtTheNextReply) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"another user signed in", [this] { sign_in(8); }},
      {"signed out", [this] {
         std::filesystem::remove(store_->account_path);
         refresh_account_state(*store_);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in(7);
    account_ = *current_account_identity(*store_);
    sleeps_.clear();
    // The login changes after the first of ten seconds. The wait still runs out and the request is
    // sent again.
    on_sleep = [&](std::size_t n) {
      if (n == 1) c.change();
    };
    script({LoopbackReply(202, ""), LoopbackReply(200, std::string(kReady))});
    const std::size_t before = server_.requests().size();
    PackageDescriptorResult result = request();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (PackageTaskOutcome{Kind::Failure, "账号已切换，请重试"}));
    // The second reply is a usable descriptor, yet it is thrown away: the account is compared
    // after a reply arrives, not during the wait.
    EXPECT_EQ(server_.requests().size() - before, 2u);
  }
}

TEST_F(PackageDescriptorTest, BuildingPastTenMinutesFromTheFirstRequestTimesOut) {
  // Replies every 120 s: the sixth comes at 600 s, not yet past the limit, unless the server takes a
  // second more to give it.
  struct Case {
    const char* name;
    std::int64_t sixth_reply_late_by;
    std::size_t requests;
  };
  // Requests go out at 0, 120, 240, 360, 480 and 600 s. Exactly 600 is not past the limit, so a
  // seventh follows at 720 and ends it. One second more makes the sixth reply arrive at 601 and
  // ends it there.
  for (const Case c : {Case{"at 600 s it asks again", 0, 7}, Case{"at 601 s it ends", 1, 6}}) {
    SCOPED_TRACE(c.name);
    std::size_t seen = 0;
    script_ = [&](const LoopbackRequest&) {
      // The clock moves while the reply is being made, so the limit has to be checked against the
      // time after the reply, not the time of sending.
      if (++seen == 6) now_ += c.sixth_reply_late_by;
      return LoopbackReply(202, R"({"retryAfterSeconds":120})");
    };
    // The clock is not set back between the cases, so the second also shows that the limit starts
    // anew with each call.
    PackageDescriptorResult result = request();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (PackageTaskOutcome{Kind::Failure, "后台打包超时，请稍后再试"}));
    EXPECT_EQ(seen, c.requests);
  }
}

TEST_F(PackageDescriptorTest, ACancelEndsBeforeTheFirstRequestOrWithinASecondOfTheWait) {
  // With the flag already up, not even the first request may go out.
  control_.cancel = true;
  EXPECT_EQ(request(), std::unexpected(PackageTaskOutcome{Kind::Cancelled, {}}));
  EXPECT_TRUE(server_.requests().empty());

  // The first, a middle and the last second of the default wait of 10. At 10 the wait is over
  // anyway, so the flag must be looked at once more before asking again.
  for (const std::size_t at : {std::size_t{1}, std::size_t{4}, std::size_t{10}}) {
    SCOPED_TRACE(at);
    control_.cancel = false;
    sleeps_.clear();
    on_sleep = [&](std::size_t n) {
      if (n == at) control_.cancel = true;
    };
    script({LoopbackReply(202, ""), LoopbackReply(200, std::string(kReady))});
    const std::size_t before = server_.requests().size();
    EXPECT_EQ(request(), std::unexpected(PackageTaskOutcome{Kind::Cancelled, {}}));
    EXPECT_EQ(slept_seconds(), at) << "no second slept after the flag was set";
    EXPECT_EQ(server_.requests().size() - before, 1u);
  }
}

TEST(PackageDescriptorReader, EveryFieldMayBeAbsentAndExtraKeysAreIgnored) {
  auto read = [](std::string_view text) { return read_package_descriptor(*parse_json(text)); };
  // The reader accepts an empty object; refusing a reply without downloadUrl or sha256 is left to
  // request_package_url.
  EXPECT_EQ(read("{}"), PackageDescriptor{});
  PackageDescriptor full;
  full.download_url = "https://x/p.tar.gz";
  full.sha256 = "ABcd";
  // The largest 64-bit value must come through exactly. Read as a double it would round up to
  // 18446744073709551616.
  full.size_bytes = 18446744073709551615u;
  full.file_name = "ocr.tar.gz";
  full.version = "2.1";
  full.expires_at = "2027-01-01T00:00:00Z";
  full.ttl_seconds = 900;
  full.features = {"ocr"};
  full.languages = {"mn_cyrl"};
  full.requested_languages = {"mn_cyrl", "zh"};
  full.unsupported = {{"zh", {"ocr"}}};
  EXPECT_EQ(read(R"({"downloadUrl":"https://x/p.tar.gz","sha256":"ABcd","sizeBytes":18446744073709551615,
      "fileName":"ocr.tar.gz","version":"2.1","expiresAt":"2027-01-01T00:00:00Z","ttlSeconds":900,
      "features":["ocr"],"languages":["mn_cyrl"],"requestedLanguages":["mn_cyrl","zh"],
      "unsupported":{"zh":["ocr"]},"extra":{"anything":[1,2]}})"),
            full);
}

TEST(PackageDescriptorReader, APresentFieldOfAnotherTypeMakesTheReplyUnreadable) {
  // A null counts as present, not absent. 18446744073709551616 is one above the largest size and
  // must be refused, not wrapped to 0. The last text repeats a key, which makes the reply
  // ambiguous.
  for (const char* text : {R"({"downloadUrl":1})", R"({"sha256":null})", R"({"sizeBytes":-1})", R"({"sizeBytes":2.5})",
                           R"({"sizeBytes":"5"})", R"({"sizeBytes":18446744073709551616})", R"({"fileName":[]})",
                           R"({"version":2})", R"({"expiresAt":false})", R"({"ttlSeconds":-3})",
                           R"({"features":"ocr"})",
                           R"({"languages":[1]})", R"({"requestedLanguages":{}})", R"({"unsupported":[]})",
                           R"({"unsupported":{"zh":"ocr"}})", R"({"unsupported":{"zh":[true]}})", "[]", "null",
                           R"({"sha256":"a","sha256":"b"})"}) {
    SCOPED_TRACE(text);
    // The parse result is used unchecked, so each text has to be valid JSON for parse_json, the
    // repeated key included; the refusal is the reader's.
    auto read = read_package_descriptor(*parse_json(text));
    ASSERT_FALSE(read.has_value());
    // request_package_url puts this text after its own prefix, so an empty one would leave the
    // user without a reason.
    EXPECT_FALSE(read.error().empty());
  }
}

}  // namespace
}  // namespace tavn
