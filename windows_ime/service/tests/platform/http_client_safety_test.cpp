// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "platform/http_client.h"
#include "platform/http_extra_roots.h"

namespace tavn {
namespace {

using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;

// One CA and server certificate for the whole program: making keys takes a while.
const testdata::TestCertificate& certificate() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every test.
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// The server gets only its own certificate and key. The CA goes to the client, through
// extra_roots, in the tests that want the handshake to succeed.
testdata::LoopbackTls server_tls() { return {certificate().cert_pem, certificate().key_pem}; }

TEST(HttpClientSafety, AddressesOtherThanHttpsOrThisMachineAreNeverConnectedTo) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "x")}));
  // Three of the addresses carry the port of the live server, so a connection made by mistake
  // would succeed and be counted.
  const std::string port = std::to_string(server.port());
  // The IPv4-mapped address reaches the server all the same, were it ever connected to.
  for (const std::string& url : {std::string("http://example.org"), "http://[::ffff:127.0.0.1]:" + port + "/",
                                "ftp://127.0.0.1:" + port + "/", "127.0.0.1:" + port + "/"}) {
    SCOPED_TRACE(url);
    HttpClient client(testdata::quick_options());
    const HttpOutcome outcome = client.send(HttpRequest{"GET", url, {}, ""});
    ASSERT_FALSE(outcome);
    // The exact text tells a refusal by the address rule from an ordinary connection failure,
    // which would also make the outcome false.
    EXPECT_EQ(outcome.error().text, kUnsafeUrlText);
  }
  EXPECT_EQ(server.accepted_connections(), 0u);
}

TEST(HttpClientSafety, HttpsIsTrustedThroughExtraRootsOnly) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "secure")}), server_tls());
  // Guards the premise: over plain http both rounds would succeed and say nothing about
  // certificates.
  ASSERT_TRUE(server.base_url().starts_with("https://"));
  for (const bool with_root : {true, false}) {
    SCOPED_TRACE(with_root ? "with the test CA" : "without it");
    HttpClientOptions options = testdata::quick_options();
    if (with_root) options.extra_roots = {certificate().ca_pem};
    HttpClient client(options);
    const HttpOutcome outcome = client.send(HttpRequest{"GET", server.base_url() + "/", {}, ""});
    // The server is the same in both rounds and only the extra root differs, so the root alone
    // decides between an answer and an error.
    ASSERT_EQ(outcome.has_value(), with_root) << (outcome ? "" : outcome.error().text);
    if (with_root) {
      EXPECT_EQ(outcome->body, "secure");
    }
  }
}

TEST(HttpClientSafety, RedirectToPlainHttpElsewhereIsRefused) {
  // The first hop is valid https with a known CA, so the failure can come only from the redirect.
  // Its target lies in a range reserved for documentation.
  LoopbackHttpServer server(testdata::replies_in_order({testdata::redirect_reply("http://192.0.2.1/")}), server_tls());
  HttpClientOptions options = testdata::quick_options();
  options.extra_roots = {certificate().ca_pem};
  HttpClient client(options);
  const HttpOutcome outcome = client.send(HttpRequest{"GET", server.base_url() + "/", {}, ""});
  ASSERT_FALSE(outcome);
  // The redirect target gets the same error text as a forbidden first address, so the rule is
  // applied to later hops as well.
  EXPECT_EQ(outcome.error().text, kUnsafeUrlText);
}

TEST(HttpClientSafety, LoopbackRedirectsKeepCurlsMethodRules) {
  // A POST answered with 302 or 303 continues as a GET without its body; 307 and 308 repeat the
  // method and the payload.
  const struct {
    const char* method;
    unsigned status;
    const char* seen_method;
    const char* seen_body;
  } cases[] = {
      {"POST", 302, "GET", ""},
      {"POST", 303, "GET", ""},
      {"POST", 307, "POST", "payload"},
      {"PUT", 308, "PUT", "payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
    // The target comes first because the redirect needs its base_url, which includes the port.
    LoopbackHttpServer target(testdata::replies_in_order({LoopbackReply(200, "there")}));
    LoopbackHttpServer first(testdata::replies_in_order({testdata::redirect_reply(target.base_url() + "/b", c.status)}));
    HttpClient client(testdata::quick_options());
    const HttpOutcome outcome = client.send(HttpRequest{c.method, first.base_url() + "/a", {{"authorization", "Bearer t"}}, "payload"});
    ASSERT_TRUE(outcome) << outcome.error().text;
    EXPECT_EQ(outcome->body, "there");
    // Must stop the test on failure, since the next line indexes the list. It also shows that the
    // redirect was followed exactly once.
    ASSERT_EQ(target.requests().size(), 1u);
    const testdata::LoopbackRequest seen = target.requests()[0];
    EXPECT_EQ(seen.method, c.seen_method);
    EXPECT_EQ(seen.body, c.seen_body);
    EXPECT_EQ(seen.target, "/b");
    // Another port is another origin: the credentials stay behind.
    EXPECT_EQ(seen.header("authorization"), std::nullopt);
  }
}

TEST(HttpClientSafety, TenRedirectsAreFollowedNotEleven) {
  // "/N" redirects to "/N-1"; "/0" answers.
  LoopbackHttpServer server([](const testdata::LoopbackRequest& request) {
    // Drops the leading slash and reads the number: "/10" gives 10 redirects left.
    const int left = std::stoi(request.target.substr(1));
    // The location is only a path, so the client has to resolve it against the address it has just
    // asked.
    return left == 0 ? LoopbackReply(200, "end") : testdata::redirect_reply("/" + std::to_string(left - 1));
  });
  HttpClient client(testdata::quick_options());
  const HttpOutcome ten = client.send(HttpRequest{"GET", server.base_url() + "/10", {}, ""});
  ASSERT_TRUE(ten) << ten.error().text;
  EXPECT_EQ(ten->body, "end");
  // The "/10" chain has already been counted by now; only the difference from here belongs to the
  // second call.
  const std::size_t before = server.requests().size();
  const HttpOutcome eleven = client.send(HttpRequest{"GET", server.base_url() + "/11", {}, ""});
  ASSERT_FALSE(eleven);
  // The error carries 0 and not the status of the last redirect.
  EXPECT_EQ(eleven.error().status, 0);
  // "/11" down to "/1" are 11 requests, the first one plus ten followed redirects. The answer of
  // "/1" would be the eleventh redirect, so "/0" is never asked for.
  EXPECT_EQ(server.requests().size() - before, 11u);
}

TEST(HttpClientSafety, FailureTextsCarryNoQuery) {
  std::string closed_port;
  {
    LoopbackHttpServer gone(testdata::replies_in_order({}));
    // The port is noted while the server holds it. Once the scope closes nothing listens there,
    // and the connection attempt fails.
    closed_port = std::to_string(gone.port());
  }
  HttpClient client(testdata::quick_options());
  const HttpOutcome outcome =
      client.send(HttpRequest{"GET", "http://127.0.0.1:" + closed_port + "/a?token=secret", {{"authorization", "Bearer secret"}}, ""});
  ASSERT_FALSE(outcome);
  // An empty text would pass the search below without proving anything.
  EXPECT_FALSE(outcome.error().text.empty());
  // The word stands both in the query and in the authorization header, so this one search covers
  // both.
  EXPECT_EQ(outcome.error().text.find("secret"), std::string::npos) << outcome.error().text;
}

TEST(HttpExtraRoots, ReadFromTheFileTheEnvironmentNames) {
  const std::string path = testing::TempDir() + "/tavn_extra_roots.pem";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << certificate().ca_pem;
  ::setenv("TAVN_EXTRA_CA_FILE", path.c_str(), 1);
  EXPECT_EQ(extra_roots_from_environment(), std::vector<std::string>{certificate().ca_pem});
  ::setenv("TAVN_EXTRA_CA_FILE", (path + ".missing").c_str(), 1);
  // A name that leads to no file gives an empty list, the same result as the unset variable below.
  EXPECT_TRUE(extra_roots_from_environment().empty());
  ::unsetenv("TAVN_EXTRA_CA_FILE");
  EXPECT_TRUE(extra_roots_from_environment().empty());
}

}  // namespace
}  // namespace tavn
