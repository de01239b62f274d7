// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <thread>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"
#include "platform/http_client.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;

// Counts the connections a loopback server accepts to show when HttpClient reuses one. The tests
// build a server and then a client, send the GET made here, and compare the number of requests the
// server saw with the number of connections it accepted.
HttpRequest get(const LoopbackHttpServer& server) { return HttpRequest{"GET", server.base_url() + "/a", {}, ""}; }

TEST(HttpClientPool, SequentialCallsShareOneConnection) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "x")}));
  HttpClient client(testdata::quick_options());
  for (int i = 0; i < 5; ++i) {
    const HttpOutcome outcome = client.send(get(server));
    ASSERT_TRUE(outcome) << outcome.error().text;
    EXPECT_EQ(outcome->body, "x");
  }
  EXPECT_EQ(server.requests().size(), 5u);
  EXPECT_EQ(server.accepted_connections(), 1u);
}

TEST(HttpClientPool, ConnectionIdleLongerThanTheAgeIsNotReused) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "x")}));
  HttpClientOptions options = testdata::quick_options();
  // 200 ms lets the first two calls share a connection, while the 300 ms sleep below outlasts it
  // and forces a second one.
  options.idle_connection_age = 200ms;
  HttpClient client(options);
  ASSERT_TRUE(client.send(get(server)));
  ASSERT_TRUE(client.send(get(server)));
  EXPECT_EQ(server.accepted_connections(), 1u);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(client.send(get(server)));
  EXPECT_EQ(server.accepted_connections(), 2u);
}

TEST(HttpClientPool, ParallelCallsOpenAtMostTheHostLimit) {
  LoopbackReply slow(200, "x");
  // The delay keeps the calls overlapping; with instant replies a caller could reuse a connection
  // just freed, and fewer would be opened.
  slow.delay = 300ms;
  LoopbackHttpServer server(testdata::replies_in_order({slow}));
  HttpClient client(testdata::quick_options());
  std::vector<HttpOutcome> outcomes(4);
  {
    // The jthreads join when this scope closes, so the outcomes are complete before they are read.
    std::vector<std::jthread> callers;
    for (HttpOutcome& outcome : outcomes) callers.emplace_back([&] { outcome = client.send(get(server)); });
  }
  for (const HttpOutcome& outcome : outcomes) EXPECT_TRUE(outcome) << outcome.error().text;
  EXPECT_EQ(server.requests().size(), 4u);
  // Four calls on three connections: the fourth waits for one to come free.
  EXPECT_EQ(server.accepted_connections(), 3u);
}

}  // namespace
}  // namespace tavn
