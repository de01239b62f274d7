// SPDX-License-Identifier: Apache-2.0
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

// The offline switch is set through a free function and is not a member of any client, so it
// outlives a single test. Tests that send requests therefore share this fixture, which turns it
// off after each of them.
class WordPackClientTest : public ::testing::Test {
 protected:
  // GoogleTest runs this even after a failed ASSERT has left the test body early, so a switch that
  // was turned on cannot make the next test's downloads fail with OfflineMode.
  void TearDown() override { set_offline_mode_switch(false); }
};

// Unwraps a download that must have brought a body. It throws where a test would use ASSERT,
// because ASSERT macros only work in functions returning void and this one is called inside
// expressions. GoogleTest reports the exception as a failure of the running test. A not-modified
// result throws as well, since it holds no body.
WordPackFetched fetched(const std::expected<WordPackFetch, ApiError>& result) {
  if (!result) throw std::runtime_error("failed: " + result.error().text);
  if (!std::holds_alternative<WordPackFetched>(*result)) throw std::runtime_error("not a fetched reply");
  return std::get<WordPackFetched>(*result);
}

TEST_F(WordPackClientTest, TheUrlIsTheTrimmedBaseFollowedByThePath) {
  // One scripted reply answers all three requests below, so the loop counts on the server
  // repeating its last reply.
  LoopbackHttpServer server(replies_in_order({{200, "x"}}));
  const std::string base = server.base_url();
  struct Case {
    std::string base;
    std::string path;
    std::string target;
  };
  // Only slashes at the end of the base are dropped, and the path is then appended as it is. A
  // base ending in "/api/" with a path starting "/api/v1" gives "/api/api/v1/...": the repeated
  // part is not merged. With "//" both slashes go, leaving the bare host before the path.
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
  // Trimming happens when the client is built, not at the time of the request. Both trailing
  // slashes go, while the two after "http:" stay.
  EXPECT_EQ(wordpack_client_agent("http://h/api//").base_url, "http://h/api");
  EXPECT_EQ(server.requests().back().header("user-agent"), "TavnType-Windows/1.1.99");
}

TEST_F(WordPackClientTest, IfNoneMatchIsSentOnlyForATextThatIsNotEmpty) {
  LoopbackHttpServer server(replies_in_order({{200, ""}}));
  const WordPackClient client = wordpack_client_agent(server.base_url());
  // The second value is the header the server must see. An empty optional there means that the
  // header is absent, which differs from a header sent with an empty value. A tag goes out with
  // its quotes unchanged.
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
  // The order of choice is the reply's own tag, then the tag that was sent, then an empty string.
  // An empty tag in the reply counts as none, so "old" survives it. A 304 to a request without a
  // tag is still a success, with an empty etag.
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
  // Only 404 has a text of its own. The other statuses, 401 and 403 included, share the general
  // one, and the "detail" from the server's body does not appear in what net_error_text returns.
  const std::vector<Case> cases = {
      {404, "词包不存在或已下架"}, {500, "下载词包失败"}, {400, "下载词包失败"},
      {401, "下载词包失败"},       {403, "下载词包失败"}, {503, "下载词包失败"},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({{c.status, R"({"detail":"server words"})"}}));
    auto result = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/wordpacks/p", "\"e\"");
    ASSERT_FALSE(result.has_value()) << c.status;
    EXPECT_EQ(result.error().kind, ApiError::Kind::Service);
    // The status stays in the error as a number, so 500 and 503 can still be told apart although
    // their text is the same.
    EXPECT_EQ(result.error().status, static_cast<long>(c.status));
    EXPECT_EQ(net_error_text(result.error()), c.text) << c.status;
  }
}

// A header value that breaks the rules is treated as if it had not been sent: the version becomes
// none and the text empty, while the download itself still succeeds with its body.
TEST_F(WordPackClientTest, ReplyHeadersCountOnlyAsVisibleAscii) {
  struct Case {
    LoopbackHeaders headers;
    std::optional<std::int64_t> version;
    std::string etag;
    std::string sha256;
  };
  // A version is an optional single sign followed by decimal digits that fit a signed 64-bit
  // integer, so "+42" gives 42 and "007" gives 7, but "+-1", "0x10" and one past either end give
  // none. The hash is lower-cased, "ABCDEF09" becoming "abcdef09". A tab inside a tag is kept,
  // while the byte 7F or a non-ASCII byte voids the value. The literal before "B" is split because
  // B would otherwise be read as another hex digit of the escape.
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
    // The first header's value labels a failure, so each case needs at least one header: front()
    // on an empty list is undefined.
    EXPECT_EQ(got.version, c.version) << c.headers.front().second;
    EXPECT_EQ(got.etag, c.etag) << c.headers.front().second;
    EXPECT_EQ(got.sha256, c.sha256) << c.headers.front().second;
    EXPECT_EQ(got.body, "body");
  }
}

TEST_F(WordPackClientTest, BodiesAreUtf8TextOfAtMost64MiB) {
  const std::string at_limit(kWordPackBodyLimit, 'a');
  // The replies are used up in this order, so the calls below must keep the same order: exactly at
  // the limit, one byte over, invalid UTF-8, empty.
  LoopbackHttpServer server(replies_in_order({{200, at_limit}, {200, at_limit + "a"}, {200, "\xFF"}, {200, ""}}));
  const WordPackClient client = wordpack_client_agent(server.base_url());
  EXPECT_EQ(fetched(download_wordpack(client, "/p", std::nullopt)).body.size(), kWordPackBodyLimit);
  // The first pass meets the body that is one byte too long, the second the lone FF byte, which
  // cannot occur in UTF-8. Both count as network failures and not as bad replies of the service.
  for (int i = 0; i < 2; ++i) {
    auto refused = download_wordpack(client, "/p", std::nullopt);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ApiError::Kind::Network);
    EXPECT_EQ(net_error_text(refused.error()), "网络连接失败，请检查网络后重试");
  }
  EXPECT_EQ(fetched(download_wordpack(client, "/p", std::nullopt)).body, "") << "an empty body is the caller's to judge";
}

TEST_F(WordPackClientTest, NoAnswerIsANetworkFailure) {
  // The server takes the request and closes without a reply, so there is no status and the error
  // cannot be of the Service kind.
  LoopbackHttpServer server(replies_in_order({LoopbackReply::hang_up_reply()}));
  auto hung_up = download_wordpack(wordpack_client_agent(server.base_url()), "/p", std::nullopt);
  ASSERT_FALSE(hung_up.has_value());
  EXPECT_EQ(hung_up.error().kind, ApiError::Kind::Network);
  EXPECT_FALSE(hung_up.error().text.empty()) << "the transport's words are kept";
}

TEST_F(WordPackClientTest, OfflineModeSendsNothing) {
  // The server is up and ready to answer, so an empty request list shows that the client itself
  // stopped the call and did not merely fail to connect.
  LoopbackHttpServer server(replies_in_order({{200, "x"}}));
  set_offline_mode_switch(true);
  auto refused = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/hotwords/zh", "\"e\"");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ApiError::Kind::OfflineMode);
  EXPECT_EQ(net_error_text(refused.error()), "单机模式已开启，联网功能不可用");
  EXPECT_TRUE(server.requests().empty());
  set_offline_mode_switch(false);
  EXPECT_TRUE(download_wordpack(wordpack_client_agent(server.base_url()), "/p", std::nullopt).has_value());
  // Exactly one request means that the refused call was not queued and sent once the switch went
  // off.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(WordPackClientTest, StatusesOf400AndAboveEndTheCallWithoutItsBody) {
  // The body is one byte over the limit. If it were read, the result would be a network failure,
  // as in the body limit test, so the 404 text shows that the status is judged first.
  LoopbackHttpServer server(replies_in_order({{404, std::string(kWordPackBodyLimit + 1, 'a')}}));
  auto result = download_wordpack(wordpack_client_agent(server.base_url()), "/api/v1/wordpacks/p", std::nullopt);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(net_error_text(result.error()), "词包不存在或已下架") << "the status wins over the long body";
}

// This is a plain test without the fixture, since building a path touches neither the network nor
// the switch.
TEST(WordPackDownloadPath, AnIdIsOnePercentEncodedPathSegment) {
  // Letters, digits and "-._~" stay, and each other byte becomes a percent sign with two
  // upper-case hex digits. 中 is three bytes in UTF-8 and gives %E4%B8%AD. In "../x" the dots stay
  // but the slash becomes %2F, so the id cannot add a segment. The entry starting with a NUL gives
  // its length, as it would otherwise be read as an empty view. An empty id is no error and leaves
  // the path ending in a slash.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"p1", "/api/v1/wordpacks/p1"},
      {"a b?c", "/api/v1/wordpacks/a%20b%3Fc"},
      {"AZaz09-._~", "/api/v1/wordpacks/AZaz09-._~"},
      {"../x", "/api/v1/wordpacks/..%2Fx"},
      {"a#b&c=d%", "/api/v1/wordpacks/a%23b%26c%3Dd%25"},
      {"中", "/api/v1/wordpacks/%E4%B8%AD"},
      {std::string_view("\0\x7F\xFF", 3), "/api/v1/wordpacks/%00%7F%FF"},
      {"", "/api/v1/wordpacks/"},
  };
  for (const auto& [id, path] : cases) EXPECT_EQ(wordpack_download_path(id), path) << id;
}

TEST_F(WordPackClientTest, ADownloadOfAnEncodedIdReachesTheServerAsOneSegment) {
  LoopbackHttpServer server(replies_in_order({{200, "x"}}));
  ASSERT_TRUE(download_wordpack(wordpack_client_agent(server.base_url()), wordpack_download_path("a b?c"), std::nullopt));
  // The target equals the encoded path, so the download does not encode a second time. Doing so
  // would turn "%20" into "%2520".
  EXPECT_EQ(server.requests().back().target, "/api/v1/wordpacks/a%20b%3Fc");
}

// Takes the ids in list order so that tests can compare both content and order. Like fetched, it
// throws on an error, which fails the calling test.
std::vector<std::string> catalogue_ids(const std::expected<std::vector<WordPackMeta>, ApiError>& result) {
  if (!result) throw std::runtime_error("failed: " + result.error().text);
  std::vector<std::string> ids;
  for (const WordPackMeta& item : *result) ids.push_back(item.id);
  return ids;
}

TEST_F(WordPackClientTest, TheCatalogueIsAskedForTheEncodedCodeUnderTheTrimmedBase) {
  LoopbackHttpServer server(replies_in_order({{200, "{}"}}));
  // The code is encoded as a query value. In "a b&x=1" the "&" and "=" become %26 and %3D, so the
  // text stays inside lang and adds no second parameter. An empty code is still sent, as "lang="
  // with nothing after it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"zh", "/api/v1/wordpacks?lang=zh"},
      {"mn_cyrl", "/api/v1/wordpacks?lang=mn_cyrl"},
      {"a b&x=1", "/api/v1/wordpacks?lang=a%20b%26x%3D1"},
      {"", "/api/v1/wordpacks?lang="},
  };
  for (const auto& [code, target] : cases) {
    EXPECT_TRUE(catalogue_ids(fetch_wordpack_catalog(wordpack_client_agent(server.base_url() + "/"), code)).empty());
    EXPECT_EQ(server.requests().back().target, target) << code;
    EXPECT_EQ(server.requests().back().method, "GET");
    EXPECT_EQ(server.requests().back().header("user-agent"), "TavnType-Windows/1.1.99");
    // The catalogue request is unconditional: no tag is sent, so unlike a download it has no
    // not-modified result.
    EXPECT_EQ(server.requests().back().header("if-none-match"), std::nullopt);
  }
}

TEST_F(WordPackClientTest, TheCatalogueKeepsOnlyItemsWhoseIdIsAFileNameInTheServersOrder) {
  struct Case {
    std::string body;
    std::vector<std::string> ids;
  };
  // Of the nine ids in the long case, three remain: "b", "a" and "a b". Empty ids, dots alone, and
  // ids with a slash, backslash or colon are dropped one by one without failing the list, and the
  // rest are not sorted.
  const std::vector<Case> cases = {
      {"{}", {}},
      {R"({"items":[]})", {}},
      {R"({"items":[{"id":"b"},{"id":""},{"id":"a"},{"id":".."},{"id":"a\\b"},{"id":"."},{"id":"x/y"},)"
       R"({"id":"c:d"},{"id":"a b"}]})",
       {"b", "a", "a b"}},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({{200, c.body}}));
    EXPECT_EQ(catalogue_ids(fetch_wordpack_catalog(wordpack_client_agent(server.base_url()), "zh")), c.ids) << c.body;
  }
  LoopbackHttpServer server(replies_in_order(
      {{200, R"({"items":[{"id":"p","lang":"bo","name":"n","version":4,"entry_count":5,"sha256":"S","size":6}]})"}}));
  const auto items = fetch_wordpack_catalog(wordpack_client_agent(server.base_url()), "zh");
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().lang, "bo") << "the item's language is not compared";
  EXPECT_EQ(items->front().version, 4u);
  EXPECT_EQ(items->front().size, 6u);
}

TEST_F(WordPackClientTest, CatalogueFailuresShowTheTextsOfTheirKind) {
  struct Case {
    LoopbackReply reply;
    ApiError::Kind kind;
    long status;
    std::string text;
  };
  // The cases form three groups. Error statuses keep their number, and 404 has no text of its own
  // here, unlike in a download. Bodies that cannot be read as a catalogue are InvalidResponse with
  // status 0: a missing id fails the whole list, whereas an id that is present but unusable only
  // drops its item. Invalid UTF-8, a body one byte over the limit and a hang-up are Network
  // failures.
  const std::vector<Case> cases = {
      {{500, R"({"detail":"server words"})"}, ApiError::Kind::Service, 500, "获取云词库列表失败"},
      {{404, "{}"}, ApiError::Kind::Service, 404, "获取云词库列表失败"},
      {{401, "{}"}, ApiError::Kind::Service, 401, "获取云词库列表失败"},
      {{200, R"({"items":[{"name":"no id"}]})"}, ApiError::Kind::InvalidResponse, 0, "操作失败，请重试"},
      {{200, R"({"items":[{"id":"a","version":-1}]})"}, ApiError::Kind::InvalidResponse, 0, "操作失败，请重试"},
      {{200, "{} x"}, ApiError::Kind::InvalidResponse, 0, "操作失败，请重试"},
      {{200, "\xFF"}, ApiError::Kind::Network, 0, "网络连接失败，请检查网络后重试"},
      {{200, std::string(kResponseBodyLimit + 1, ' ')}, ApiError::Kind::Network, 0, "网络连接失败，请检查网络后重试"},
      {LoopbackReply::hang_up_reply(), ApiError::Kind::Network, 0, "网络连接失败，请检查网络后重试"},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server(replies_in_order({c.reply}));
    const auto result = fetch_wordpack_catalog(wordpack_client_agent(server.base_url()), "zh");
    ASSERT_FALSE(result.has_value()) << c.text;
    EXPECT_EQ(result.error().kind, c.kind) << c.text;
    EXPECT_EQ(result.error().status, c.status) << c.text;
    EXPECT_EQ(net_error_text(result.error()), c.text);
    EXPECT_FALSE(result.error().text.empty()) << "what went wrong is kept";
  }
  // At the limit the body is still read: a catalogue of blanks around {} is an empty one.
  std::string padded(kResponseBodyLimit - 2, ' ');
  // The blanks plus the two braces come to exactly kResponseBodyLimit bytes, so the limit is
  // inclusive. One more byte gives the Network failure in the table above.
  padded += "{}";
  LoopbackHttpServer server(replies_in_order({{200, padded}}));
  EXPECT_TRUE(catalogue_ids(fetch_wordpack_catalog(wordpack_client_agent(server.base_url()), "zh")).empty());
}

TEST_F(WordPackClientTest, OfflineModeAsksForNoCatalogue) {
  LoopbackHttpServer server(replies_in_order({{200, "{}"}}));
  // The switch is left on at the end, and TearDown turns it off.
  set_offline_mode_switch(true);
  const auto refused = fetch_wordpack_catalog(wordpack_client_agent(server.base_url()), "zh");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ApiError::Kind::OfflineMode);
  EXPECT_EQ(net_error_text(refused.error()), "单机模式已开启，联网功能不可用");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tavn
