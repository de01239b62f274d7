// SPDX-License-Identifier: Apache-2.0
// The connections' time limits over the real socket, on a clock the tests move: a Hello within 5 s
// of the admission, a frame whole within 5 s of its beginning, no limit between the frames of a
// connection that shook hands; and the room a full server makes for a new client by closing the
// oldest connection that has not shaken hands.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "pipe_fixture.h"
#include "server/connection_watch.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using testdata::hello_request;

std::string framed(const Request& request) {
  std::string payload;
  EXPECT_TRUE(serialize_request(request, payload).has_value());
  return frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + payload;
}

// A frame that stops inside its payload.
const std::string kHalfFrame = frame_length_prefix(100) + std::string(10, ' ');

class ConnectionLimitsTest : public testdata::PipeServerTest {
 protected:
  void start_limited(std::uint32_t max_connections = kMaxLiveConnections) {
    PipeServerOptions options;
    options.max_connections = max_connections;
    options.clock = clock_;
    start(std::move(options));
  }
  std::vector<std::string> warns_of(std::uint64_t id) {
    return lines_starting(LogLevel::Warn, fmt::format("#{} ", id));
  }
  std::string line_of(std::uint64_t id, std::string_view text) { return fmt::format("#{} {}", id, text); }
  // Sends bytes that leave a frame unfinished and waits until the server has seen it begin.
  void send_half_frame(IpcClient& client, const std::string& bytes) {
    const std::uint64_t reads = clock_->connection_reads();
    ASSERT_TRUE(client.send_bytes(bytes).has_value());
    ASSERT_TRUE(clock_->read_by_connections(reads + 1)) << "the server never saw the frame begin";
  }
  // A Hello sent and accepted within 5 s; a client left waiting fails instead of hanging.
  static bool hello_accepted_within_5s(IpcClient& client, const std::string& session_id) {
    if (!client.send(hello_request(Role::input, session_id)) || !client.readable_within(5s)) return false;
    auto answer = client.receive();
    const auto* ack = answer ? std::get_if<response::HelloAck>(&*answer) : nullptr;
    return ack != nullptr && ack->accepted;
  }
  // The connection is still open: no end and no answer comes while the server has time to act.
  static bool stays_open(IpcClient& client) { return !client.readable_within(200ms); }
  // Bye is answered with an Ack: the connection was served to the last.
  static void expect_served(IpcClient& client) {
    ASSERT_TRUE(client.send(Request{request::Bye{}}).has_value());
    ASSERT_TRUE(client.readable_within(5s));
    auto payload = client.receive_payload();
    ASSERT_TRUE(payload.has_value()) << frame_error_text(payload.error());
    EXPECT_EQ(*payload, R"({"t":"Ack"})");
  }

  std::shared_ptr<testdata::ManualConnectionClock> clock_ = std::make_shared<testdata::ManualConnectionClock>();
};

// Each way a client can keep the server waiting, with when its connection is closed (counted from
// the admission for a client without a Hello, from the frame's first bytes for one with) and the
// one line that says why; the time before those bytes costs a handshaken client nothing.
TEST_F(ConnectionLimitsTest, EachWaitEndsAtItsLimitAndNotBefore) {
  struct Case {
    std::string name;
    std::optional<std::uint32_t> hello;  // the protocol version of a Hello sent first
    std::chrono::milliseconds idle;      // then the clock moves this far
    std::string bytes;                   // then these are sent, leaving a frame unfinished
    std::chrono::milliseconds closed_at; // after the admission
    std::string_view warn;
  };
  const std::vector<Case> cases = {
      {"nothing sent", std::nullopt, 0ms, "", 5000ms, kHelloTimedOut},
      {"half a length before any Hello", std::nullopt, 3000ms, frame_length_prefix(100).substr(0, 2), 5000ms,
       kHelloTimedOut},
      {"half a payload before any Hello", std::nullopt, 4000ms, kHalfFrame, 5000ms, kHelloTimedOut},
      {"a refused Hello, then nothing", testdata::kProtoVersion + 1, 2000ms, "", 5000ms, kHelloTimedOut},
      {"half a length after the Hello", testdata::kProtoVersion, 3000ms, frame_length_prefix(100).substr(0, 2),
       8000ms, kFrameTimedOut},
      {"a length alone after the Hello", testdata::kProtoVersion, 0ms, frame_length_prefix(100), 5000ms,
       kFrameTimedOut},
      {"half a payload after hours of idling", testdata::kProtoVersion, 6h, kHalfFrame, 6h + 5000ms,
       kFrameTimedOut},
  };
  start_limited();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::uint64_t id = i + 1;
    IpcClient client = connect();
    ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == 1; }));
    if (c.hello) {
      Request hello = hello_request(Role::input, c.name);
      std::get<request::Hello>(hello).proto_ver = *c.hello;
      auto answer = client.call(hello);
      ASSERT_TRUE(answer.has_value());
      ASSERT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
      EXPECT_EQ(std::get<response::HelloAck>(*answer).accepted, *c.hello == testdata::kProtoVersion);
    }
    clock_->advance(c.idle);
    if (!c.bytes.empty()) send_half_frame(client, c.bytes);
    clock_->advance(c.closed_at - c.idle - 1ms);
    EXPECT_TRUE(stays_open(client)) << "closed before its limit";
    std::vector<std::string> expected = warns_of(id);
    clock_->advance(1ms);
    EXPECT_TRUE(client.ended_within(5s)) << "not closed at its limit";
    expected.push_back(line_of(id, c.warn));
    EXPECT_TRUE(eventually([&] { return warns_of(id).size() == expected.size(); }));
    EXPECT_EQ(warns_of(id), expected);
    ASSERT_TRUE(no_live_connections());
  }
}

// Input and event channels that shook hands sit idle for hours; a frame that comes slowly but
// whole in time is served, and the idling after it is free again; only a frame that stops inside
// runs out, 5 s after its own beginning.
TEST_F(ConnectionLimitsTest, HandshakenChannelsIdleForHoursAndOnlyAnUnfinishedFrameRunsOut) {
  start_limited();
  IpcClient input = input_client("doc");
  IpcClient events = connect();
  ASSERT_TRUE(hello(events, Role::event, "doc").accepted);
  clock_->advance(10h);
  EXPECT_TRUE(stays_open(input));
  EXPECT_TRUE(stays_open(events));

  request::FocusChanged focused;
  focused.focused = true;
  const std::string focus = framed(Request{focused});
  send_half_frame(input, focus.substr(0, focus.size() / 2));
  clock_->advance(kFrameTimeLimit - 1ms);
  ASSERT_TRUE(input.send_bytes(focus.substr(focus.size() / 2)).has_value());
  ASSERT_TRUE(input.readable_within(5s));
  auto answer = input.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  clock_->advance(10h);
  EXPECT_TRUE(stays_open(input));

  send_half_frame(input, kHalfFrame);
  clock_->advance(kFrameTimeLimit - 1ms);
  EXPECT_TRUE(stays_open(input));
  clock_->advance(1ms);
  EXPECT_TRUE(input.ended_within(5s));
  EXPECT_TRUE(eventually([&] { return !warns_of(1).empty(); }));
  EXPECT_EQ(warns_of(1), std::vector<std::string>{line_of(1, kFrameTimedOut)});
  EXPECT_TRUE(warns_of(2).empty());
  // The event channel is not the watch's to close: it stays open until its own next poll.
  EXPECT_TRUE(stays_open(events));
}

// With every place taken, a new client is let in at once in place of the oldest connection that
// has not shaken hands, never one that has; no line says a client waits.
TEST_F(ConnectionLimitsTest, FullServerClosesTheOldestClientWithoutAHelloForANewOne) {
  start_limited(3);
  IpcClient handshaken = input_client("first");
  IpcClient silent = connect();
  IpcClient half_framed = connect();
  ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == 3; }));
  send_half_frame(half_framed, kHalfFrame);

  IpcClient newcomer = connect();
  ASSERT_TRUE(hello_accepted_within_5s(newcomer, "newcomer"));
  EXPECT_TRUE(silent.ended_within(5s));
  EXPECT_TRUE(stays_open(half_framed));
  EXPECT_TRUE(stays_open(handshaken));
  IpcClient later = connect();
  ASSERT_TRUE(hello_accepted_within_5s(later, "later"));
  EXPECT_TRUE(half_framed.ended_within(5s));

  EXPECT_TRUE(eventually([&] { return !warns_of(3).empty(); }));
  EXPECT_EQ(warns_of(2), std::vector<std::string>{line_of(2, kYieldedToNewClient)});
  EXPECT_EQ(warns_of(3), std::vector<std::string>{line_of(3, kYieldedToNewClient)});
  EXPECT_TRUE(lines_starting(LogLevel::Warn, "连接数已达上限").empty());
  expect_served(handshaken);
  expect_served(newcomer);
  expect_served(later);
}

// The first connection's thread is held back until the test lets it go, so that its connection
// stays admitted while its thread does nothing.
class HeldFirstConnectionTest : public ConnectionLimitsTest {
 protected:
  void start_holding_the_first(std::uint32_t max_connections) {
    PipeServerOptions options;
    options.max_connections = max_connections;
    options.clock = clock_;
    options.start_thread = [this, released = released_](std::string name, std::size_t stack,
                                                         std::function<void()> body) {
      if (name != "tavn-conn-1") return start_named_thread_with_stack(std::move(name), stack, std::move(body));
      first_started_ = true;
      return start_named_thread_with_stack(std::move(name), stack, [released, body = std::move(body)] {
        released.wait();
        body();
      });
    };
    start(std::move(options));
  }
  IpcClient connect_the_held_one() {
    IpcClient client = connect();
    EXPECT_TRUE(eventually([&] { return first_started_.load(); }));
    return client;
  }
  void let_the_first_go() {
    if (let_go_) return;
    let_go_ = true;
    release_.set_value();
  }
  void TearDown() override {
    let_the_first_go();
    ConnectionLimitsTest::TearDown();
  }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<bool> first_started_{false};
  bool let_go_ = false;
};

// A connection that is closing already makes the room: no other is closed for the new client,
// which is let in once the closing one has gone.
TEST_F(HeldFirstConnectionTest, ClosingConnectionMakesTheRoomAndNoOtherIsClosedForIt) {
  start_holding_the_first(2);
  IpcClient held = connect_the_held_one();
  clock_->advance(3s);
  IpcClient silent = connect();
  ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == 1; }));
  clock_->advance(kHelloTimeLimit - 3s);  // the held one runs out, the silent one has 3 s left
  // Its socket is shut down though its thread has not run yet.
  ASSERT_TRUE(held.ended_within(5s));

  IpcClient newcomer = connect();
  ASSERT_TRUE(newcomer.send(hello_request(Role::input, "newcomer")).has_value());
  EXPECT_FALSE(newcomer.readable_within(300ms)) << "let in while both places were held";
  let_the_first_go();
  ASSERT_TRUE(newcomer.readable_within(5s));
  auto answer = newcomer.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  EXPECT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  EXPECT_TRUE(stays_open(silent)) << "closed for a client that had its room already";
  EXPECT_EQ(warns_of(1), std::vector<std::string>{line_of(1, kHelloTimedOut)});
  EXPECT_TRUE(warns_of(2).empty());
  EXPECT_TRUE(lines_starting(LogLevel::Warn, "连接数已达上限").empty());
}

// A Hello that came in time but was read only after the server closed its connection is answered
// into a shut socket: the one line says why the server closed it, not that the answer failed.
TEST_F(HeldFirstConnectionTest, CutShortConnectionSaysOnlyWhyTheServerClosedIt) {
  start_holding_the_first(kMaxLiveConnections);
  IpcClient held = connect_the_held_one();
  ASSERT_TRUE(held.send(hello_request(Role::input, "late")).has_value());
  clock_->advance(kHelloTimeLimit);
  ASSERT_TRUE(held.ended_within(5s));
  let_the_first_go();
  ASSERT_TRUE(eventually([&] { return !warns_of(1).empty(); }));
  ASSERT_TRUE(no_live_connections());
  EXPECT_FALSE(lines_starting(LogLevel::Info, "#1 连接：").empty()) << "the Hello was never read";
  EXPECT_EQ(warns_of(1), std::vector<std::string>{line_of(1, kHelloTimedOut)});
}

// Enough descriptors for the clients of a test and the server's ends of them.
class DescriptorRoom {
 public:
  explicit DescriptorRoom(rlim_t wanted) {
    ::getrlimit(RLIMIT_NOFILE, &original_);
    rlimit raised = original_;
    raised.rlim_cur = std::max(original_.rlim_cur, std::min(wanted, original_.rlim_max));
    ::setrlimit(RLIMIT_NOFILE, &raised);
  }
  ~DescriptorRoom() { ::setrlimit(RLIMIT_NOFILE, &original_); }

 private:
  rlimit original_{};
};

// 300 clients stop inside a frame: 255 after their Hello, filling every place, and 45 inside their
// first frame; then 300 send nothing. A new client is answered once the half frames that hold the
// places run out, within the frame limit and 100 ms; every silent client is closed, each with one
// line, whether it made room for a later client or ran out of its own Hello's time.
TEST_F(ConnectionLimitsTest, SilentAndHalfFramedClientsLockNoOneOutPastTheLimit) {
  constexpr std::uint32_t kHalfFramed = 300;
  constexpr std::uint32_t kSilent = 300;
  DescriptorRoom room(4096);
  start_limited();
  std::vector<IpcClient> half_framed;
  for (std::uint32_t i = 0; i < kMaxLiveConnections; ++i) {
    half_framed.push_back(input_client(fmt::format("half-{}", i)));
    ASSERT_TRUE(half_framed.back().send_bytes(kHalfFrame).has_value());
  }
  ASSERT_TRUE(clock_->read_by_connections(kMaxLiveConnections)) << "the server never saw every frame begin";
  for (std::uint32_t i = kMaxLiveConnections; i < kHalfFramed; ++i) {
    half_framed.push_back(connect());
    ASSERT_TRUE(half_framed.back().send_bytes(kHalfFrame).has_value());
  }
  std::vector<IpcClient> silent;
  for (std::uint32_t i = 0; i < kSilent; ++i) silent.push_back(connect());
  IpcClient newcomer = connect();
  ASSERT_TRUE(newcomer.send(hello_request(Role::input, "newcomer")).has_value());

  clock_->advance(kFrameTimeLimit - 1ms);
  EXPECT_FALSE(newcomer.readable_within(300ms)) << "answered while every place was held";
  clock_->advance(101ms);
  ASSERT_TRUE(newcomer.readable_within(10s)) << "not answered within the limit and 100 ms";
  auto answer = newcomer.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  ASSERT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  EXPECT_TRUE(std::get<response::HelloAck>(*answer).accepted);

  // Those let in at the end of the frame limit have their Hello's time from then.
  clock_->advance(kHelloTimeLimit);
  for (IpcClient& client : half_framed) ASSERT_TRUE(client.ended_within(5s));
  for (IpcClient& client : silent) ASSERT_TRUE(client.ended_within(5s));
  const std::uint64_t newcomer_id = kHalfFramed + kSilent + 1;
  for (std::uint64_t id = 1; id < newcomer_id; ++id) {
    SCOPED_TRACE(fmt::format("connection #{}", id));
    ASSERT_TRUE(eventually([&] { return !warns_of(id).empty(); }));
    const std::vector<std::string> lines = warns_of(id);
    ASSERT_EQ(lines.size(), 1U);
    if (id <= kMaxLiveConnections) {
      EXPECT_EQ(lines[0], line_of(id, kFrameTimedOut));
    } else {
      const std::set<std::string> either = {line_of(id, kYieldedToNewClient), line_of(id, kHelloTimedOut)};
      EXPECT_TRUE(either.contains(lines[0])) << lines[0];
    }
  }

  clock_->advance(10h);
  EXPECT_TRUE(stays_open(newcomer));
  expect_served(newcomer);
  EXPECT_TRUE(warns_of(newcomer_id).empty());
}

}  // namespace
}  // namespace tavn
