// SPDX-License-Identifier: Apache-2.0
#include "net/api_agent.h"

#include <gtest/gtest.h>

#include "../dirs/scoped_env.h"
#include "crash_slot/crash_slot.h"
#include "loopback_server/loopback_server.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

TEST(ApiArea, SegmentAfterApiV1) {
  const struct {
    const char* url;
    std::optional<std::string> area;
  } cases[] = {
      {"https://api.example/api/v1/ai/translate", "ai"},
      {"https://api.example/api/v1/sync/health", "sync"},
      {"https://api.example/api/v1/backup/zh", "backup"},
      {"https://api.example/api/v1/client/crash", "client"},
      {"https://api.example/api/v1/client-config", "API"},
      {"https://api.example/api/v1/account", "account"},
      {"https://api.example/api/v1/offline/package?lang=mn", "offline"},
      {"https://api.example/api/v1/sync?since=1", "sync"},
      {"https://api.example/api/v1/clip", "API"},
      {"https://api.example/api/v1/devices", "API"},
      {"http://127.0.0.1:8080/api/v1/", "API"},
      {"https://api.example/api/v2/phrases", std::nullopt},
      {"https://api.example/ime/version.json", std::nullopt},
      {"https://api.example?/api/v1/ai", std::nullopt},
      {"https://api.example", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(api_area(c.url), c.area) << c.url;
}

TEST(ApiAgent, FailedCallsBecomeErrorRecordsExceptTheClientArea) {
  const struct {
    const char* path;
    LoopbackReply reply;
    std::optional<std::string> summary;
    const char* detail;
  } cases[] = {
      {"/api/v1/backup/zh", LoopbackReply(503, ""), "HTTP backup", "code=503"},
      {"/api/v1/clip", LoopbackReply(404, ""), "HTTP API", "code=404"},
      {"/api/v1/sync/health", LoopbackReply::hang_up_reply(), "HTTP sync", "code=0"},
      {"/api/v1/ai/translate", LoopbackReply(400, ""), "HTTP ai", "code=400"},
      {"/api/v1/ai/translate", LoopbackReply(399, ""), std::nullopt, ""},
      {"/api/v1/client/crash", LoopbackReply(500, ""), std::nullopt, ""},
      {"/api/v1/client/crash", LoopbackReply::hang_up_reply(), std::nullopt, ""},
      {"/api/v2/phrases", LoopbackReply(500, ""), std::nullopt, ""},
  };
  testdata::take_crash_messages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    ApiAgent agent([] { return std::string("en"); });
    const HttpOutcome outcome = agent.send(HttpRequest{"POST", server.base_url() + c.path, {}, "{}"});
    EXPECT_EQ(outcome.has_value(), !c.reply.hang_up);
    const std::vector<CrashMessage> queued = testdata::take_crash_messages();
    if (!c.summary) {
      EXPECT_TRUE(queued.empty());
      continue;
    }
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, "error");
    EXPECT_EQ(queued[0].summary, *c.summary);
    EXPECT_EQ(queued[0].detail, c.detail);
  }
}

TEST(ApiAgent, LanguageHeaderIsReplacedAndReadAtEverySend) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "{}")}));
  std::string language = "mn_cyrl";
  ApiAgent agent([&language] { return language; });
  const HttpRequest request{"GET", server.base_url() + "/api/v2/phrases", {{"X-Tavn-UI-Language", "en"}}, ""};
  ASSERT_TRUE(agent.send(request));
  language = "ug";
  ASSERT_TRUE(agent.send(request));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& [seen, expected] : {std::pair{requests[0], "mn_cyrl"}, std::pair{requests[1], "ug"}}) {
    std::size_t count = 0;
    for (const auto& header : seen.headers) count += header.first == "x-tavn-ui-language" || header.first == "X-Tavn-UI-Language";
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(seen.header("x-tavn-ui-language"), expected);
    EXPECT_EQ(seen.header("user-agent"), "TavnType-Windows/1.1.99");
  }
}

TEST(ApiAgent, RedirectsAreFollowedAndStatusesAreResponses) {
  testdata::LoopbackHttpServer target(testdata::replies_in_order({LoopbackReply(418, R"({"detail":"teapot"})")}));
  testdata::LoopbackHttpServer redirecting(
      testdata::replies_in_order({LoopbackReply(302, "", {{"Location", target.base_url() + "/final"}})}));
  ApiAgent agent([] { return std::string("zh"); });
  const HttpOutcome outcome = agent.send(HttpRequest{"GET", redirecting.base_url() + "/api/v2/phrases", {}, ""});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 418);
  EXPECT_EQ(outcome->body, R"({"detail":"teapot"})");
  ASSERT_EQ(target.requests().size(), 1u);
  EXPECT_EQ(target.requests()[0].target, "/final");
}

TEST(ApiAgent, RedirectChainLongerThanTenFails) {
  std::string self;
  testdata::LoopbackHttpServer looping([&self](const testdata::LoopbackRequest&) {
    return LoopbackReply(302, "", {{"Location", self + "/again"}});
  });
  self = looping.base_url();
  ApiAgent agent([] { return std::string("zh"); });
  const HttpOutcome outcome = agent.send(HttpRequest{"GET", self + "/api/v2/phrases", {}, ""});
  EXPECT_FALSE(outcome);
  // The first request and ten redirects.
  EXPECT_EQ(looping.requests().size(), 11u);
}

TEST(ApiAgent, UiLanguageCodes) {
  {
    // The system's language is the desktop's, as the text catalog resolves it.
    const testdata::ScopedEnv desktop("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(ui_language_code(UiLanguage::System), "en");
  }
  EXPECT_EQ(ui_language_code(UiLanguage::En), "en");
  EXPECT_EQ(ui_language_code(UiLanguage::MnCyrl), "mn_cyrl");
  EXPECT_EQ(ui_language_code(UiLanguage::KkArab), "kk_arab");
}

}  // namespace
}  // namespace tavn
