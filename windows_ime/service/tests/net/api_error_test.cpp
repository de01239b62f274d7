// SPDX-License-Identifier: Apache-2.0
#include "net/api_error.h"

#include <gtest/gtest.h>

#include <string>

#include "loopback_server/loopback_server.h"
#include "net/api_agent.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;

TEST(ClassifyStatus, StatusAndBodyDecide) {
  const struct {
    long status;
    std::string body;
    Kind kind;
    std::string text;
  } failures[] = {
      {401, R"({"detail":"expired"})", Kind::SignedOut, ""},
      {403, "", Kind::SignedOut, ""},
      {500, R"({"detail":"维护中"})", Kind::Service, "维护中"},
      {500, R"({"detail":""})", Kind::Service, ""},
      {500, R"({"detail":5})", Kind::Service, "服务异常"},
      {500, R"(["detail"])", Kind::Service, "服务异常"},
      {502, "plain text", Kind::Service, "服务异常"},
      {404, "", Kind::Service, "服务异常"},
      {409, R"({"detail":"conflict"})", Kind::Service, "conflict"},
      {500, R"({"detail":"a","detail":"b"})", Kind::Service, "服务异常"},
  };
  for (const auto& c : failures) {
    const ApiResult result = classify_status(c.status, c.body);
    ASSERT_FALSE(result) << c.status << " " << c.body;
    EXPECT_EQ(result.error().kind, c.kind) << c.body;
    EXPECT_EQ(result.error().text, c.text) << c.body;
    EXPECT_EQ(result.error().status, c.kind == Kind::Service ? c.status : 0);
  }
  // A key given twice, at the top or deeper down, leaves the answer meaning two things.
  for (const auto& [status, body] : {std::pair<long, std::string>{200, ""}, {200, "nope"}, {204, ""}, {201, "{"},
                                     {200, R"({"accepted":1,"accepted":2})"}, {200, R"([{"a":{"b":1,"b":1}}])"}}) {
    const ApiResult result = classify_status(status, body);
    ASSERT_FALSE(result) << status << " " << body;
    EXPECT_EQ(result.error().kind, Kind::InvalidResponse);
    EXPECT_NE(result.error().text.find("line 1"), std::string::npos) << result.error().text;
  }
  const ApiResult ok = classify_status(200, R"( {"accepted":3} )");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->find("accepted")->as_u64(), 3u);
  EXPECT_TRUE(classify_status(299, "[]"));
}

TEST(CheckResponse, TransportAndBodyFailures) {
  const ApiResult network = check_response(HttpOutcome(std::unexpected(HttpFailure{"Connection refused"})));
  ASSERT_FALSE(network);
  EXPECT_EQ(network.error(), (ApiError{Kind::Network, "Connection refused", 0}));

  HttpResponse long_body{200, {}, "{}", true};
  EXPECT_EQ(check_response(long_body).error().kind, Kind::InvalidResponse);
  HttpResponse not_utf8{200, {}, "\"\xFF\"", false};
  EXPECT_EQ(check_response(not_utf8).error().kind, Kind::InvalidResponse);
  HttpResponse signed_out{401, {}, "\xFF", false};
  EXPECT_EQ(check_response(signed_out).error().kind, Kind::InvalidResponse);
}

TEST(CheckResponse, BodyLimitOverTheWire) {
  // A JSON string of exactly the limit, and one byte more.
  const std::string at_limit = "\"" + std::string(kResponseBodyLimit - 2, 'a') + "\"";
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({testdata::LoopbackReply(200, at_limit), testdata::LoopbackReply(200, at_limit + " ")}));
  ApiAgent agent([] { return std::string("zh"); });
  const ApiResult read = check_response(agent.send(HttpRequest{"GET", server.base_url() + "/ime/version.json", {}, ""}));
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(read->text.size(), kResponseBodyLimit - 2);
  const ApiResult too_long = check_response(agent.send(HttpRequest{"GET", server.base_url() + "/ime/version.json", {}, ""}));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().kind, Kind::InvalidResponse);
}

TEST(NetErrorText, FixedChineseTexts) {
  const struct {
    ApiError error;
    const char* text;
  } cases[] = {
      {{Kind::Network, "timeout", 0}, "网络连接失败，请检查网络后重试"},
      {{Kind::OfflineMode, "", 0}, "单机模式已开启，联网功能不可用"},
      {{Kind::Message, "自定义", 0}, "自定义"},
      {{Kind::SignedOut, "", 0}, "请先登录"},
      {{Kind::Conflict, "", 0}, "云端内容已更新，请刷新后重试"},
      {{Kind::Service, "维护中", 503}, "维护中"},
      {{Kind::InvalidResponse, "缺字段 text", 0}, "操作失败，请重试"},
      {{Kind::CatalogText, "ocr.local.language_unavailable", 0}, "当前语种不支持离线识字"},
  };
  for (const auto& c : cases) EXPECT_EQ(net_error_text(c.error), c.text);
  const UiTextLookup catalog = [](UiLanguage language, std::string_view key) {
    return language == UiLanguage::Zh ? "中文：" + std::string(key) : std::string("other");
  };
  EXPECT_EQ(net_error_text({Kind::CatalogText, "k", 0}, catalog), "中文：k");
}

}  // namespace
}  // namespace tavn
