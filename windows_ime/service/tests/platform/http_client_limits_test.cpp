// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/unanswered_listener.h"
#include "platform/http_client.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;

// Checks how HttpClient ends calls: by its limits on the whole call, on connecting and on a
// stalled body, by cut bodies, by status codes and by cancellation. Each test starts from
// quick_options(), changes the limit it is about and often switches off others that could end the
// call first. Loopback servers play slow, silent or broken peers. Timed tests check a lower bound,
// to show that the limit was waited for, and an upper bound, to show that it was this limit that
// ended the call.
HttpRequest get(const std::string& base) { return HttpRequest{"GET", base + "/a", {}, ""}; }

TEST(HttpClientLimits, WholeCallLimitEndsASlowCall) {
  LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply::silent_reply()}));
  HttpClientOptions options = testdata::quick_options();
  options.whole_call_limit = 300ms;
  HttpClient client(options);
  const Clock::time_point start = Clock::now();
  const HttpOutcome outcome = client.send(get(server.base_url()));
  const auto took = Clock::now() - start;
  ASSERT_FALSE(outcome);
  // No response head arrived, so there is no status to report.
  EXPECT_EQ(outcome.error().status, 0);
  EXPECT_GE(took, 250ms);
  // Well below the 2 s of quick_options(), so the 300 ms set here was in force.
  EXPECT_LT(took, 1s);
}

TEST(HttpClientLimits, WholeCallLimitCoversEveryRedirect) {
  // Four hops of 150 ms each before the answer.
  const auto script = [](const testdata::LoopbackRequest& request) {
    // The target is a slash and the hop number: "/0" redirects to "/1" and so on up to "/4", which
    // answers "end".
    const int hop = std::stoi(request.target.substr(1));
    LoopbackReply reply = hop < 4 ? testdata::redirect_reply("/" + std::to_string(hop + 1)) : LoopbackReply(200, "end");
    reply.delay = 150ms;
    return reply;
  };
  // Five replies of 150 ms take at least 750 ms. Each is well within 400 ms, so the first case
  // fails only if the limit covers the redirects together instead of starting again at each one.
  const struct {
    std::chrono::milliseconds limit;
    bool answered;
  } cases[] = {{400ms, false}, {2000ms, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit.count());
    LoopbackHttpServer server(script);
    HttpClientOptions options = testdata::quick_options();
    options.whole_call_limit = c.limit;
    HttpClient client(options);
    const HttpOutcome outcome = client.send(HttpRequest{"GET", server.base_url() + "/0", {}, ""});
    EXPECT_EQ(outcome.has_value(), c.answered);
  }
}

TEST(HttpClientLimits, ConnectLimitEndsAConnectionNobodyAnswers) {
  // The TLS handshake is part of connecting.
  testdata::LoopbackUnansweredListener listener;
  HttpClientOptions options = testdata::quick_options();
  options.connect_limit = 300ms;
  // Leaves the connect limit as the only one that can end this call.
  options.whole_call_limit = std::nullopt;
  HttpClient client(options);
  const Clock::time_point start = Clock::now();
  const HttpOutcome outcome = client.send(get(listener.base_url()));
  const auto took = Clock::now() - start;
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.error().text.find("timeout"), std::string::npos) << outcome.error().text;
  EXPECT_GE(took, 250ms);
  // Below the 1 s connect limit of quick_options(), so the shorter limit set here must have ended
  // the call.
  EXPECT_LT(took, 900ms);
}

// The stall limit ends a call only when no body byte came for that long: a body that keeps
// trickling in, however slowly on average, is read to its end, and a stall after a quick start is
// seen as soon as the limit has passed.
TEST(HttpClientLimits, OnlyABodyThatBringsNothingForTheStallLimitEndsTheCall) {
  // The seven-letter body has six pauses of 500 ms, about 3 s in all, yet no pause reaches its 1 s
  // limit. The last case brings less than a byte a second, so a limit on the average rate could
  // end it, but its 1.5 s pauses stay under 2 s.
  const struct {
    const char* name;
    LoopbackReply reply;
    std::chrono::seconds limit;
    bool ends;
    std::chrono::milliseconds within;
  } cases[] = {
      {"nothing after the first byte", LoopbackReply::slow_reply("ab", 1, 10s), 1s, true, 3000ms},
      {"a quick start, then nothing", LoopbackReply::slow_reply(std::string(4000, 'x'), 2000, 10s), 1s, true, 3000ms},
      {"a byte every half second", LoopbackReply::slow_reply("abcdefg", 1, 500ms), 1s, false, 6000ms},
      {"slower than a byte a second, never stalled that long", LoopbackReply::slow_reply("abc", 1, 1500ms), 2s,
       false, 6000ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    HttpClientOptions options = testdata::quick_options();
    // The 2 s from quick_options() would end the bodies that take about 3 s.
    options.whole_call_limit = std::nullopt;
    options.body_stall_limit = c.limit;
    HttpClient client(options);
    const Clock::time_point start = Clock::now();
    const HttpOutcome outcome = client.send(get(server.base_url()));
    const auto took = Clock::now() - start;
    // For the calls that must end, 3 s is far less than the 10 s pause, so the client cannot have
    // waited for the next piece.
    EXPECT_LT(took, c.within);
    if (c.ends) {
      ASSERT_FALSE(outcome);
      EXPECT_NE(outcome.error().text.find("timed out"), std::string::npos) << outcome.error().text;
      EXPECT_GE(took, c.limit);
    } else {
      ASSERT_TRUE(outcome) << outcome.error().text;
      EXPECT_EQ(outcome->body, c.reply.body);
    }
  }
}

TEST(HttpClientLimits, BodiesCutShortAreFailures) {
  LoopbackReply cut(200, "0123456789");
  // The connection breaks after 4 of the 10 body bytes. The caller gets a failure, not the part
  // that came.
  cut.cut_after = 4;
  for (const LoopbackReply& reply : {cut, LoopbackReply::hang_up_after_headers_reply(200, "0123")}) {
    LoopbackHttpServer server(testdata::replies_in_order({reply}));
    HttpClient client(testdata::quick_options());
    EXPECT_FALSE(client.send(get(server.base_url())));
  }
}

TEST(HttpClientLimits, StatusErrorsSwitch) {
  // With status_errors on, failures begin at 400: 399 is still an answer. With it off, 404 and 500
  // are ordinary answers too.
  const struct {
    unsigned status;
    bool status_errors;
    bool answered;
  } cases[] = {
      {404, false, true}, {500, false, true}, {404, true, false},
      {400, true, false}, {399, true, true},  {200, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + (c.status_errors ? " as failure" : " as response"));
    LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(c.status, "body")}));
    HttpClientOptions options = testdata::quick_options();
    options.status_errors = c.status_errors;
    HttpClient client(options);
    const HttpOutcome outcome = client.send(get(server.base_url()));
    ASSERT_EQ(outcome.has_value(), c.answered);
    if (c.answered) {
      EXPECT_EQ(outcome->status, c.status);
    } else {
      // Unlike a timeout, which reports 0, this failure keeps the status the server sent.
      EXPECT_EQ(outcome.error().status, c.status);
      EXPECT_NE(outcome.error().text.find(std::to_string(c.status)), std::string::npos);
    }
  }
}

TEST(HttpClientLimits, CancelFromAnotherThreadEndsACallQuickly) {
  // A call waiting for its answer, and one waiting for a connection behind a call that holds the
  // only one: curl calls no progress function for that one.
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "waiting for the answer");
    LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply::silent_reply()}));
    HttpClientOptions options = testdata::quick_options();
    options.whole_call_limit = std::nullopt;
    // With a single connection per host, the holder's unanswered call forces the second one to
    // queue.
    options.host_connections = 1;
    HttpClient client(options);
    // Declared before the holder thread so that it outlives it: a jthread joins in its destructor,
    // and the thread reads this flag until its call ends.
    std::atomic<bool> release_holder{false};
    std::jthread holder;
    if (queued) {
      holder = std::jthread([&] {
        HttpRequest held = get(server.base_url());
        held.cancelled = [&release_holder] { return release_holder.load(); };
        (void)client.send(held);
      });
      // Waits up to 100 times 10 ms until the server has seen the holder's request. Without this,
      // the call under test could take the connection first and would not be queued.
      for (int i = 0; i < 100 && server.requests().empty(); ++i) std::this_thread::sleep_for(10ms);
    }
    std::atomic<bool> cancel{false};
    std::atomic<Clock::rep> cancelled_at{0};
    HttpRequest request = get(server.base_url());
    request.cancelled = [&cancel] { return cancel.load(); };
    std::jthread canceller([&] {
      std::this_thread::sleep_for(300ms);
      // The time is taken before the flag is set, so the measured delay covers the whole reaction.
      cancelled_at = Clock::now().time_since_epoch().count();
      cancel = true;
    });
    const HttpOutcome outcome = client.send(request);
    // Taken before the joins, so that waiting for the threads does not count as part of the call.
    const Clock::time_point ended = Clock::now();
    canceller.join();
    // Must come before the join: the holder's call has no whole-call limit and gets no answer, so
    // this flag is what ends it. It also comes before the ASSERT, whose early return would
    // otherwise block in the holder's destructor.
    release_holder = true;
    if (holder.joinable()) holder.join();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().text, kCancelledText);
    EXPECT_LT(ended - Clock::time_point(Clock::duration(cancelled_at.load())), 250ms);
    // One request in both cases: the call's own when it waits for an answer, and the holder's when
    // it is queued, as the cancelled call then never reached the server.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

}  // namespace
}  // namespace tavn
