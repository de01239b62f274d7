// Downloads of word packs and hot-word lists from a loopback server: the URL, the conditional
// header, the statuses, the reply headers' rules, the body limit and offline mode.
#include "offline/wordpack_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using testdata::LoopbackHeaders;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;
using testdata::replies_in_order;

class WordPackClientTest : public ::testing::Test {
 protected:
  void TearDown() override { set_offline_mode_switch(false); }
};

WordPackFetched fetched(const std::expected<WordPackFetch, ApiError>& result) {
  if (!result) throw std::runtime_error("failed: " + result.error().text);
  if (!std::holds_alternative<WordPackFetched>(*result)) throw std::runtime_error("not a fetched reply");
  return std::get<WordPackFetched>(*result);
}

TEST_F(WordPackClientTest, TheUrlIsTheTrimmedBaseFollowedByThePath) {
  LoopbackHttpServer server(replies_in_order({{200, "x"}}));
  const std::string base = server.base_url();
  struct Case {
    std::string base;
    std::string path;
    std::string target;
  };
  const std::vector<Case> cases = {
      {base + "/api/", "/api/v1/hotwords/zh", "/api/api/v1/hotwords/zh"},
      {base + "//", "/api/v1/wordpacks/p1", "/api/v1/wordpacks/p1"},
      {base, "/api/v1/hotwords/mn_cyrl", "/api/v1/hotwords/mn_cyrl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fetched(download_wordpack(wordpack_client_agent(c.base), c.path, std::nullopt)).body, "x");
    EXPECT_EQ(server.requests().back().target, c.target) << c.base;
    EXPECT_EQ(server.requests().back().method, "GET");
  }
  EXPECT_EQ(wordpack_client_agent("http://h/api//").base_url, "http://h/api");
  EXPECT_EQ(server.requests().back().header("user-agent"), "TavnType-Windows/1.1.99");
}

TEST_F(WordPackClientTest, IfNoneMatchIsSentOnlyForATextThatIsNotEmpty) {
  LoopbackHttpServer server(replies_in_order({{200, ""}}));
  const WordPackClient client = wordpack_client_agent(server.base_url());
  const std::pair<std::optional<std::string_view>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"\"v1\"", "\"v1\""},
  };
  for (const auto& [sent, header] : cases) {
    ASSERT_TRUE(download_wordpack(client, "/api/v1/hotwords/zh", sent).has_value());
    EXPECT_EQ(server.requests().back().header("if-none-match"), header);
  }
}

TEST_F(WordPackClientTest, NotModifiedCarriesTheRepliesEtagOrElseTheOneSent) {
  struct Case {
    LoopbackHeaders reply_headers;
    std::optional<std::string_view> sent;
    std::string etag;
  };
  const std::vector<Case> cases = {
      {{{"ETag", "\"new\""}}, "\"old\"", "\"new\""},
      {{}, "\"old\"", "\"old\""},
      {{}, std::nullopt, ""},
      {{{"etag", ""}}, "\"old\"", "\"old\""},
      {{{"etag", "caf\xC3\xA9"}}, "\"old\"", "\"old\""},  // not plain ASCII: as if not sent
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({{304, "", c.reply_headers}}));
    auto result = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/hotwords/zh", c.sent);
    ASSERT_TRUE(result.has_value()) << result.error().text;
    ASSERT_TRUE(std::holds_alternative<WordPackNotModified>(*result));
    EXPECT_EQ(std::get<WordPackNotModified>(*result).etag, c.etag);
  }
}

TEST_F(WordPackClientTest, StatusesOf400AndAboveFailWithTheTextsOfTheirKind) {
  struct Case {
    unsigned status;
    std::string text;
  };
  const std::vector<Case> cases = {
      {404, "词包不存在或已下架"}, {500, "下载词包失败"}, {400, "下载词包失败"},
      {401, "下载词包失败"},       {403, "下载词包失败"}, {503, "下载词包失败"},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({{c.status, R"({"detail":"server words"})"}}));
    auto result = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/wordpacks/p", "\"e\"");
    ASSERT_FALSE(result.has_value()) << c.status;
    EXPECT_EQ(result.error().kind, ApiError::Kind::Service);
    EXPECT_EQ(result.error().status, static_cast<long>(c.status));
    EXPECT_EQ(net_error_text(result.error()), c.text) << c.status;
  }
}

TEST_F(WordPackClientTest, ReplyHeadersCountOnlyAsVisibleAscii) {
  struct Case {
    LoopbackHeaders headers;
    std::optional<std::int64_t> version;
    std::string etag;
    std::string sha256;
  };
  const std::vector<Case> cases = {
      {{{"X-Sha256", "ABCDEF09"}, {"X-Version", "+42"}, {"ETag", "W/\"a b\""}}, 42, "W/\"a b\"", "abcdef09"},
      {{{"x-version", "-1"}}, -1, "", ""},
      {{{"x-version", "1.0"}}, std::nullopt, "", ""},
      {{{"x-version", "+"}}, std::nullopt, "", ""},
      {{{"x-version", "-"}}, std::nullopt, "", ""},
      {{{"x-version", ""}}, std::nullopt, "", ""},
      {{{"x-version", "+-1"}}, std::nullopt, "", ""},
      {{{"x-version", "0x10"}}, std::nullopt, "", ""},
      {{{"x-version", "9223372036854775807"}}, INT64_MAX, "", ""},
      {{{"x-version", "9223372036854775808"}}, std::nullopt, "", ""},
      {{{"x-version", "-9223372036854775808"}}, INT64_MIN, "", ""},
      {{{"x-version", "-9223372036854775809"}}, std::nullopt, "", ""},
      {{{"x-version", "007"}}, 7, "", ""},
      {{{"etag", "\"a\tb\""}}, std::nullopt, "\"a\tb\"", ""},
      {{{"etag", "\"\xE2\x82\xAC\""}, {"x-sha256", "\xC3\x84" "B"}}, std::nullopt, "", ""},
      {{{"etag", "\"a\x7F\""}}, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({{200, "body", c.headers}}));
    const WordPackFetched got = fetched(download_wordpack(wordpack_client_agent(server.base_url()), "/p", std::nullopt));
    EXPECT_EQ(got.version, c.version) << c.headers.front().second;
    EXPECT_EQ(got.etag, c.etag) << c.headers.front().second;
    EXPECT_EQ(got.sha256, c.sha256) << c.headers.front().second;
    EXPECT_EQ(got.body, "body");
  }
}

TEST_F(WordPackClientTest, BodiesAreUtf8TextOfAtMost64MiB) {
  const std::string at_limit(kWordPackBodyLimit, 'a');
  LoopbackHttpServer server(replies_in_order({{200, at_limit}, {200, at_limit + "a"}, {200, "\xFF"}, {200, ""}}));
  const WordPackClient client = wordpack_client_agent(server.base_url());
  EXPECT_EQ(fetched(download_wordpack(client, "/p", std::nullopt)).body.size(), kWordPackBodyLimit);
  for (int i = 0; i < 2; ++i) {
    auto refused = download_wordpack(client, "/p", std::nullopt);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ApiError::Kind::Network);
    EXPECT_EQ(net_error_text(refused.error()), "网络连接失败，请检查网络后重试");
  }
  EXPECT_EQ(fetched(download_wordpack(client, "/p", std::nullopt)).body, "") << "an empty body is the caller's to judge";
}

TEST_F(WordPackClientTest, NoAnswerIsANetworkFailure) {
  LoopbackHttpServer server(replies_in_order({LoopbackReply::hang_up_reply()}));
  auto hung_up = download_wordpack(wordpack_client_agent(server.base_url()), "/p", std::nullopt);
  ASSERT_FALSE(hung_up.has_value());
  EXPECT_EQ(hung_up.error().kind, ApiError::Kind::Network);
  EXPECT_FALSE(hung_up.error().text.empty()) << "the transport's words are kept";
}

TEST_F(WordPackClientTest, OfflineModeSendsNothing) {
  LoopbackHttpServer server(replies_in_order({{200, "x"}}));
  set_offline_mode_switch(true);
  auto refused = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/hotwords/zh", "\"e\"");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ApiError::Kind::OfflineMode);
  EXPECT_EQ(net_error_text(refused.error()), "单机模式已开启，联网功能不可用");
  EXPECT_TRUE(server.requests().empty());
  set_offline_mode_switch(false);
  EXPECT_TRUE(download_wordpack(wordpack_client_agent(server.base_url()), "/p", std::nullopt).has_value());
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace tavn
