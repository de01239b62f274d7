// SPDX-License-Identifier: Apache-2.0
#include "platform/http_url_rules.h"

#include <gtest/gtest.h>

#include "platform/http_redirect.h"

namespace tavn {
namespace {

// Checks, without any network, the rules that decide where a request may go and what it carries
// along. allowed_url judges an address, url_origin reduces it to a form that can be compared, and
// without_url_query strips queries from message texts. next_hop builds the request that follows a
// redirect, given the current one, the status, the new address and the first origin. The tests run
// tables of inputs against expected results.
TEST(HttpUrlRules, HttpsAnywhereHttpOnlyToThisMachine) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://api.example/api/v1/ai", true},
      {"HTTPS://api.example/", true},
      {"https://192.0.2.1/", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://[::1]:8080/x", true},
      {"http://localhost/x", true},
      {"http://LOCALHOST/x", true},
      {"http://example.org", false},
      {"http://192.0.2.1/", false},
      {"http://127.0.0.2/", false},
      {"http://localhost.example.org/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1/x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(allowed_url(c.url), c.allowed) << c.url;
}

TEST(HttpUrlRules, OriginsWriteTheirPort) {
  // The host is put in lower case, the path and query go, and the default https port is written
  // out, so two spellings of one origin compare equal.
  EXPECT_EQ(url_origin("https://API.example/a?b"), "https://api.example:443");
  EXPECT_EQ(url_origin("http://127.0.0.1:81/"), "http://127.0.0.1:81");
  EXPECT_EQ(url_origin("no url"), std::nullopt);
}

TEST(HttpUrlRules, TextsLoseEveryUrlQuery) {
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"Could not resolve host: a.example/x?token=secret", "Could not resolve host: a.example/x"},
      {"GET /a?x=1 and /b?y=2\tdone", "GET /a and /b\tdone"},
      {"trailing ?", "trailing "},
      {"no query here", "no query here"},
  };
  for (const auto& c : cases) EXPECT_EQ(without_url_query(c.text), c.kept) << c.text;
}

TEST(HttpRedirect, MethodsFollowCurlsRules) {
  // 303 turns PUT into GET but leaves HEAD alone, and 301 and 302 rewrite POST only. Whenever the
  // method changes to GET the body is dropped.
  const struct {
    const char* method;
    long status;
    const char* next_method;
    bool keeps_body;
  } cases[] = {
      {"POST", 301, "GET", false}, {"POST", 302, "GET", false}, {"POST", 303, "GET", false},
      {"PUT", 303, "GET", false},  {"HEAD", 303, "HEAD", true}, {"PUT", 302, "PUT", true},
      {"POST", 307, "POST", true}, {"POST", 308, "POST", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
    const HttpRequest hop{c.method, "https://a.example/x", {}, "payload"};
    const HttpRequest next = next_hop(hop, c.status, "https://a.example/y", "https://a.example:443");
    EXPECT_EQ(next.method, c.next_method);
    EXPECT_EQ(next.body, c.keeps_body ? "payload" : "");
    EXPECT_EQ(next.url, "https://a.example/y");
  }
}

TEST(HttpRedirect, CredentialsStayWithTheFirstOrigin) {
  const struct {
    const char* to;
    bool kept;
  } cases[] = {
      {"https://a.example/y", true},
      {"https://a.example:443/y", true},
      {"https://b.example/y", false},
      {"https://a.example:8443/y", false},
      {"http://localhost/y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const HttpRequest hop{"GET", "https://a.example/x", {{"Authorization", "Bearer t"}, {"cookie", "c"}, {"accept", "*/*"}}, ""};
    const HttpRequest next = next_hop(hop, 302, c.to, "https://a.example:443");
    // Off the origin both Authorization and cookie go, whatever the case of their names, and 3
    // headers become 1.
    EXPECT_EQ(next.headers.size(), c.kept ? 3u : 1u);
    // accept is last in the list, so it is at the back whether or not the other two were removed.
    EXPECT_EQ(next.headers.back().first, "accept");
  }
}

}  // namespace
}  // namespace tavn
