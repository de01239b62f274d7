// SPDX-License-Identifier: Apache-2.0
// The API client against the loopback server: where a call goes, what it carries, what offline
// mode and a failing server leave behind.
#include "net/api_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crash_slot/crash_slot.h"
#include "loopback_server/loopback_server.h"
#include "net/api_url.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;
using testdata::LoopbackReply;

std::shared_ptr<ApiAgent> zh_agent(HttpClientOptions options = api_agent_options()) {
  return std::make_shared<ApiAgent>([] { return std::string("zh"); }, std::move(options));
}

JsonValue body_of(std::string_view text) { return *parse_json(text); }

class OfflineSwitch {
 public:
  explicit OfflineSwitch(bool on) { set_offline_mode_switch(on); }
  ~OfflineSwitch() { set_offline_mode_switch(false); }
};

TEST(ApiClient, TheBaseLosesItsTrailingSlashesAndThePathFollowsIt) {
  const struct {
    const char* base;
    const char* path;
    const char* url;
  } cases[] = {
      {"https://h//", "/api/v1/ai/translate", "https://h/api/v1/ai/translate"},
      {"https://h", "/api/v1/ai/translate", "https://h/api/v1/ai/translate"},
      {"", "/api/v1/ai/translate", "/api/v1/ai/translate"},
      {"https://h/base/", "/x?y=1", "https://h/base/x?y=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join_api_url(c.base, std::nullopt, zh_agent()).url(c.path), c.url) << c.base;
    EXPECT_EQ(api_url(c.base, c.path), c.url) << c.base;
  }
}

TEST(ApiClient, OfflineModeSendsNothingAndLogsNothing) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(500, "")}));
  testdata::take_crash_messages();
  const OfflineSwitch offline(true);
  const ApiResult result = post_json(join_api_url(server.base_url(), "t", zh_agent()), "/api/v1/ai/translate",
                                     body_of(R"({"text":"a"})"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::OfflineMode);
  EXPECT_EQ(net_error_text(result.error()), "单机模式已开启，联网功能不可用");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(testdata::take_crash_messages().empty());
}

TEST(ApiClient, APostCarriesItsJsonTheContentTypeAndTheTokenWhenThereIsOne) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"text":"好"})")}));
  const struct {
    std::optional<std::string> token;
    std::optional<std::string> authorization;
  } cases[] = {{"tok", "Bearer tok"}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token.value_or("(none)"));
    const ApiResult result = post_json(join_api_url(server.base_url() + "/", c.token, zh_agent()),
                                       "/api/v1/ai/translate", body_of(R"({"text":"你好","to":"en"})"));
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(response_text_field(*result), "好");
    const testdata::LoopbackRequest seen = server.requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/v1/ai/translate");
    EXPECT_EQ(seen.body, R"({"text":"你好","to":"en"})");
    EXPECT_EQ(seen.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(seen.header("authorization"), c.authorization);
    EXPECT_EQ(seen.header("user-agent"), "TavnType-Windows/1.1.99");
  }
}

TEST(ApiClient, EachMethodCarriesItsBodyOrNoneAndOfflineModeSendsNone) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "{}")}));
  const ApiClient client = join_api_url(server.base_url(), "tok", zh_agent());
  const JsonValue body = body_of(R"({"name":"Desk"})");
  const struct {
    const char* method;
    ApiResult (*call)(const ApiClient&, const JsonValue&);
    const char* sent;
    std::optional<std::string> content_type;
  } cases[] = {
      {"PATCH", [](const ApiClient& c, const JsonValue& b) { return patch_json(c, "/api/v1/devices/a", b); },
       R"({"name":"Desk"})", "application/json; charset=utf-8"},
      {"PATCH", [](const ApiClient& c, const JsonValue& b) { return send_api_request(c, "PATCH", "/api/v1/devices/a", &b); },
       R"({"name":"Desk"})", "application/json; charset=utf-8"},
      {"POST", [](const ApiClient& c, const JsonValue&) { return send_api_request(c, "POST", "/api/v1/devices/a", nullptr); },
       "", std::nullopt},
      {"DELETE", [](const ApiClient& c, const JsonValue&) { return send_api_request(c, "DELETE", "/api/v1/devices/a", nullptr); },
       "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    ASSERT_TRUE(c.call(client, body));
    const testdata::LoopbackRequest seen = server.requests().back();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, "/api/v1/devices/a");
    EXPECT_EQ(seen.body, c.sent);
    // Without a body the transport's own form type may show; only a JSON body is named JSON.
    if (c.content_type) {
      EXPECT_EQ(seen.header("content-type"), c.content_type);
    } else {
      EXPECT_NE(seen.header("content-type"), std::optional<std::string>("application/json; charset=utf-8"));
    }
  }
  const std::size_t sent = server.requests().size();
  const OfflineSwitch offline(true);
  for (const auto& c : cases) {
    const ApiResult refused = c.call(client, body);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::OfflineMode);
  }
  EXPECT_EQ(server.requests().size(), sent);
}

TEST(ApiClient, ABodyThatCannotBeWrittenIsANetworkFailureAndNothingIsSent) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "{}")}));
  JsonValue body = body_of(R"({"text":"x"})");
  body.find("text")->text = "\xFF";
  const ApiResult result = post_json(join_api_url(server.base_url(), std::nullopt, zh_agent()), "/api/v1/ai/x", body);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::Network);
  EXPECT_TRUE(server.requests().empty());
}

TEST(ApiClient, AnAnswerWithoutItsTextIsAnInvalidResponse) {
  for (const char* answer : {R"({})", R"({"text":3})", R"(["text"])", R"("text")"}) {
    const auto text = response_text_field(body_of(answer));
    ASSERT_FALSE(text) << answer;
    EXPECT_EQ(text.error(), (ApiError{Kind::InvalidResponse, "缺字段 text", 0}));
    EXPECT_EQ(net_error_text(text.error()), "操作失败，请重试");
  }
}

// The token is the account: whatever fails, no record, log line or error text may hold it.
TEST(ApiClient, ACallFailingAtAnyStageLeavesTheTokenNowhere) {
  const std::string token = "tok.secret.value";
  const LoopbackReply replies[] = {LoopbackReply::hang_up_reply(), LoopbackReply(500, "{\"detail\":\"x\"}"),
                                   LoopbackReply(401, ""), LoopbackReply(200, "not json"),
                                   LoopbackReply(200, "\"\xFF\"")};
  testdata::take_crash_messages();
  for (const LoopbackReply& reply : replies) {
    testdata::LoopbackHttpServer server(testdata::replies_in_order({reply}));
    const ApiResult result = post_json(join_api_url(server.base_url() + "/?key=secret", token, zh_agent()),
                                       "/api/v1/sync/push", body_of("{}"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text.find("secret"), std::string::npos) << result.error().text;
    EXPECT_EQ(net_error_text(result.error()).find("secret"), std::string::npos);
  }
  // Nobody listens here: the transport's own failure text.
  const ApiResult refused = post_json(join_api_url("http://127.0.0.1:9/?q=secret", token, zh_agent()), "/api/v1/ai/x",
                                      body_of("{}"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::Network);
  EXPECT_EQ(refused.error().text.find("secret"), std::string::npos) << refused.error().text;
  for (const CrashMessage& message : testdata::take_crash_messages()) {
    EXPECT_EQ(message.summary.find("secret"), std::string::npos);
    EXPECT_EQ(message.detail.find("secret"), std::string::npos);
  }
}

TEST(ApiClient, AnAnswerKeepsTheStatusOfASuccessAndTheReasonOfARefusal) {
  const struct {
    const char* name;
    LoopbackReply reply;
    long status;          // of a success
    const char* value;    // of a success, as JSON text; "null" for none
    Kind kind;            // of a failure
    const char* message;  // of a failure
  } cases[] = {
      {"200", LoopbackReply(200, R"({"a":1})"), 200, R"({"a":1})", {}, ""},
      {"202 with a body", LoopbackReply(202, R"({"status":"building"})"), 202, R"({"status":"building"})", {}, ""},
      {"202 without one", LoopbackReply(202, ""), 202, "null", {}, ""},
      {"403 saying why", LoopbackReply(403, R"({"detail":"未开通"})"), 0, "", Kind::Service, "未开通"},
      {"403 with a detail of another type", LoopbackReply(403, R"({"detail":3})"), 0, "", Kind::SignedOut, ""},
      {"403 without a body", LoopbackReply(403, ""), 0, "", Kind::SignedOut, ""},
      {"401 saying why", LoopbackReply(401, R"({"detail":"过期"})"), 0, "", Kind::SignedOut, ""},
      {"500", LoopbackReply(500, R"({"detail":"忙"})"), 0, "", Kind::Service, "忙"},
      {"200 that is no JSON", LoopbackReply(200, "x"), 0, "", Kind::InvalidResponse, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    const auto answer = post_json_answer(join_api_url(server.base_url(), "t", zh_agent()), "/p", body_of("{}"));
    if (c.status != 0) {
      ASSERT_TRUE(answer.has_value()) << answer.error().text;
      EXPECT_EQ(answer->status, c.status);
      EXPECT_EQ(json_request_text(answer->value), std::string(c.value));
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().kind, c.kind);
      if (c.message != nullptr) {
        EXPECT_EQ(answer.error().text, c.message);
      }
    }
  }
}

TEST(ApiClient, ADeletionCarriesTheTokenAndNoBodyAndAnEmptySuccessIsOne) {
  const struct {
    const char* name;
    LoopbackReply reply;
    const char* value;  // of a success, as JSON text
    Kind kind;          // of a failure
  } cases[] = {
      {"200 with a body", LoopbackReply(200, R"({"ok":true})"), R"({"ok":true})", {}},
      {"204 without one", LoopbackReply(204, ""), "null", {}},
      {"200 without one", LoopbackReply(200, ""), "null", {}},
      {"200 that is no JSON", LoopbackReply(200, "x"), nullptr, Kind::InvalidResponse},
      {"401", LoopbackReply(401, ""), nullptr, Kind::SignedOut},
      {"404", LoopbackReply(404, R"({"detail":"没有"})"), nullptr, Kind::Service},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    const ApiResult result = delete_json(join_api_url(server.base_url(), "tok", zh_agent()), "/api/v1/backup/zh");
    if (c.value != nullptr) {
      ASSERT_TRUE(result.has_value()) << result.error().text;
      EXPECT_EQ(json_request_text(*result), std::string(c.value));
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().kind, c.kind);
    }
    const testdata::LoopbackRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "DELETE");
    EXPECT_EQ(seen.target, "/api/v1/backup/zh");
    EXPECT_EQ(seen.body, "");
    EXPECT_EQ(seen.header("authorization"), "Bearer tok");
  }
  const OfflineSwitch offline(true);
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(204, "")}));
  const ApiResult refused = delete_json(join_api_url(server.base_url(), "tok", zh_agent()), "/api/v1/backup/zh");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, Kind::OfflineMode);
  EXPECT_TRUE(server.requests().empty());
}

TEST(DownloadAgent, HasTheUserAgentButNoLanguageHeaderAndNoAreaLog) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(500, "")}));
  testdata::take_crash_messages();
  HttpClientOptions options;
  options.connect_limit = std::chrono::milliseconds(500);
  HttpClient client(download_agent(options));
  ASSERT_TRUE(client.send(HttpRequest{"GET", server.base_url() + "/api/v1/offline/package", {}, ""}));
  const testdata::LoopbackRequest seen = server.requests().at(0);
  EXPECT_EQ(seen.header("user-agent"), "TavnType-Windows/1.1.99");
  EXPECT_EQ(seen.header("x-tavn-ui-language"), std::nullopt);
  EXPECT_TRUE(testdata::take_crash_messages().empty());
}

}  // namespace
}  // namespace tavn
