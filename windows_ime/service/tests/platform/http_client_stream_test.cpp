// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"
#include "platform/http_client.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;
using testdata::RecordingSink;

// Checks send_streamed, which hands an answer to a sink piece by piece instead of collecting it in
// the outcome. A loopback server plays the answer, and a RecordingSink keeps the heads and pieces
// it is given and can be told to stop early. The outcome then tells how the transfer ended, while
// the sink tells what arrived. The cases cover redirects, early stops, ranges and error statuses.
TEST(HttpClientStream, HeadThenPiecesReachTheSinkAndNotTheBody) {
  LoopbackHttpServer target(testdata::replies_in_order({LoopbackReply::slow_reply("abcdef", 2, 30ms)}));
  LoopbackHttpServer first(testdata::replies_in_order({testdata::redirect_reply(target.base_url() + "/file")}));
  HttpClient client(testdata::quick_options());
  RecordingSink sink;
  const HttpOutcome outcome = client.send_streamed(HttpRequest{"GET", first.base_url() + "/a", {}, ""}, sink);
  ASSERT_TRUE(outcome) << outcome.error().text;
  EXPECT_EQ(outcome->status, 200);
  EXPECT_EQ(outcome->body, "");
  // Only the final answer's head, once.
  EXPECT_EQ(sink.heads, std::vector<long>{200});
  EXPECT_GE(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.body(), "abcdef");
}

TEST(HttpClientStream, SinkStoppingEndsTheTransferAsASuccess) {
  const struct {
    bool refuse_head;
    std::size_t pieces_wanted;
    std::size_t pieces_seen;
  } cases[] = {{true, SIZE_MAX, 0}, {false, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse_head ? "at the head" : "after a piece");
    // The 400 ms pause is longer than the 300 ms allowed below, so a client that waited for more
    // of the body after the stop would be caught.
    LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply::slow_reply("aabbccdd", 2, 400ms)}));
    HttpClient client(testdata::quick_options());
    RecordingSink sink;
    sink.refuse_head = c.refuse_head;
    sink.pieces_wanted = c.pieces_wanted;
    const Clock::time_point start = Clock::now();
    const HttpOutcome outcome = client.send_streamed(HttpRequest{"GET", server.base_url() + "/a", {}, ""}, sink);
    // A stop asked for by the sink is no error, even though the body was cut short.
    ASSERT_TRUE(outcome) << outcome.error().text;
    EXPECT_LT(Clock::now() - start, 300ms);
    EXPECT_EQ(sink.heads.size(), 1u);
    EXPECT_EQ(sink.pieces.size(), c.pieces_seen);
  }
}

TEST(HttpClientStream, RangeAsksForTheRestAndGetsPartialContent) {
  const std::string content = "0123456789";
  // The handler holds a reference to content, which is declared before the server and so outlives
  // it.
  LoopbackHttpServer server([&content](const testdata::LoopbackRequest& request) { return testdata::range_reply(request, content); });
  const struct {
    std::optional<std::uint64_t> from;
    // Starting at 3, the client sends "bytes=3-" and gets 206 with "3456789". Without a start it
    // sends no range header and gets 200 with all ten digits.
    long status;
    const char* body;
  } cases[] = {{std::nullopt, 200, "0123456789"}, {3, 206, "3456789"}};
  HttpClient client(testdata::quick_options());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from ? std::to_string(*c.from) : "whole");
    HttpRequest request{"GET", server.base_url() + "/file", {}, ""};
    request.range_from = c.from;
    RecordingSink sink;
    const HttpOutcome outcome = client.send_streamed(request, sink);
    ASSERT_TRUE(outcome) << outcome.error().text;
    EXPECT_EQ(sink.heads, std::vector<long>{c.status});
    EXPECT_EQ(sink.body(), c.body);
    // Both rounds use one server, so the last request is the one this round has just sent.
    const std::optional<std::string> range = server.requests().back().header("range");
    EXPECT_EQ(range, c.from ? std::optional("bytes=" + std::to_string(*c.from) + "-") : std::nullopt);
  }
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(HttpClientStream, StatusErrorsNeverReachTheSink) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(404, "missing")}));
  HttpClientOptions options = testdata::quick_options();
  // With this option set, the 404 comes back as an error carrying its status, and neither its head
  // nor its body is delivered.
  options.status_errors = true;
  HttpClient client(options);
  RecordingSink sink;
  const HttpOutcome outcome = client.send_streamed(HttpRequest{"GET", server.base_url() + "/a", {}, ""}, sink);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().status, 404);
  EXPECT_TRUE(sink.heads.empty());
  EXPECT_TRUE(sink.pieces.empty());
}

}  // namespace
}  // namespace tavn
