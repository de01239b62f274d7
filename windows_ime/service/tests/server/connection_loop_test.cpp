// SPDX-License-Identifier: Apache-2.0
// The connection loop over the real socket: frames at and over the limit, bad frames, clients that
// go away inside a frame or before their answer, and the end a dispatcher asks for.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "pipe_fixture.h"
#include "server/answers_in_flight.h"
#include "server/conn.h"
#include "server/handshake.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::hello_request;

std::string payload_of(const Request& request) {
  std::string payload;
  EXPECT_TRUE(serialize_request(request, payload).has_value());
  return payload;
}

std::string framed(std::string_view payload) {
  return frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
}

class ConnectionLoopTest : public testdata::PipeServerTest {
 protected:
  void SetUp() override {
    PipeServerTest::SetUp();
    start();
  }
};

TEST_F(ConnectionLoopTest, PayloadOfExactlyTheLimitIsRead) {
  std::string payload = payload_of(hello_request(Role::input, "big"));
  payload.append(kFrameLimit - payload.size(), ' ');
  ASSERT_EQ(payload.size(), 1048576U);
  IpcClient client = connect();
  ASSERT_TRUE(client.send_payload(payload).has_value());
  auto answer = client.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  ASSERT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  EXPECT_TRUE(std::get<response::HelloAck>(*answer).accepted);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(ConnectionLoopTest, WhitespaceAfterTheRequestIsAccepted) {
  for (std::string_view tail : {" ", "\t", "\r\n", " \n\t\r "}) {
    IpcClient client = connect();
    ASSERT_TRUE(client.send_payload(payload_of(hello_request(Role::input, "ws")) + std::string(tail)).has_value());
    auto answer = client.receive();
    ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
    EXPECT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  }
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

// Each bad frame ends its connection: no reply, the end of the stream, one WARN line; the length
// over the limit is refused without its payload ever being sent.
TEST_F(ConnectionLoopTest, BadFramesEndTheConnectionWithoutAReply) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string warn;  // after "#<id> 读帧失败："; a JSON fault only by its prefix
    bool prefix_only = false;
  };
  const std::vector<Case> cases = {
      {"length one over the limit", frame_length_prefix(kFrameLimit + 1), "帧长 1048577 超出上限 1048576"},
      {"largest length", frame_length_prefix(0xFFFFFFFF), "帧长 4294967295 超出上限 1048576"},
      {"length 0", frame_length_prefix(0), "收到空帧（长度域为 0）"},
      {"text after the request", framed(R"({"t":"Bye"}x)"), "JSON 解析失败：", true},
      {"second value", framed(R"({"t":"Bye"} {"t":"Bye"})"), "JSON 解析失败：", true},
      {"unknown request", framed(R"({"t":"LaunchRockets"})"), "JSON 解析失败：", true},
      {"missing member", framed(R"({"t":"Hello","session_id":"s","build":"b","role":"input"})"), "JSON 解析失败：",
       true},
      {"not JSON", framed("hello"), "JSON 解析失败：", true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    IpcClient client = connect();
    ASSERT_TRUE(client.send_bytes(c.bytes).has_value());
    EXPECT_TRUE(client.ended_within(5s)) << "a reply came, or the connection stayed open";
    const std::string expected = fmt::format("#{} 读帧失败：{}", i + 1, c.warn);
    ASSERT_TRUE(testdata::eventually([&] { return !lines_starting(LogLevel::Warn, expected).empty(); }));
    const std::vector<std::string> lines = lines_starting(LogLevel::Warn, fmt::format("#{} ", i + 1));
    ASSERT_EQ(lines.size(), 1U);
    if (c.prefix_only) {
      EXPECT_GT(lines[0].size(), expected.size()) << "the decoder's words are missing";
    } else {
      EXPECT_EQ(lines[0], expected);
    }
  }
  EXPECT_TRUE(no_live_connections());
}

// Closing inside a frame is a client going away, not a fault: nothing is logged.
TEST_F(ConnectionLoopTest, ClientClosingInsideAFrameEndsItSilently) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"before anything", ""},
      {"inside the length", frame_length_prefix(100).substr(0, 2)},
      {"after the length", frame_length_prefix(100)},
      {"inside the payload", frame_length_prefix(100) + std::string(10, ' ')},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    IpcClient client = connect();
    if (!bytes.empty()) {
      ASSERT_TRUE(client.send_bytes(bytes).has_value());
    }
    ASSERT_TRUE(testdata::eventually([&] { return context_->live_connections.load() == 1; }));
    client.close();
    ASSERT_TRUE(no_live_connections());
  }
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  EXPECT_TRUE(log_.lines(LogLevel::Error).empty());
}

// A client that closes with an answer still unread resets the stream: that is a client going
// away too, not a read failure.
TEST_F(ConnectionLoopTest, ClientLeavingItsAnswerUnreadEndsSilently) {
  IpcClient client = connect();
  ASSERT_TRUE(client.send(hello_request(Role::input, "unread")).has_value());
  ASSERT_TRUE(client.readable_within(5s));
  client.close();
  EXPECT_TRUE(no_live_connections());
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

// Bye, and a first request that is no Hello: one {"t":"Ack"}, then the service closes.
TEST_F(ConnectionLoopTest, EndAskedByTheDispatcherIsOneAckThenTheEnd) {
  {
    IpcClient client = input_client("bye");
    ASSERT_TRUE(client.send(Request{request::Bye{}}).has_value());
    auto payload = client.receive_payload();
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(*payload, R"({"t":"Ack"})");
    EXPECT_TRUE(client.ended_within(5s));
  }
  {
    IpcClient client = connect();
    ASSERT_TRUE(client.send(Request{request::PollEvent{0}}).has_value());
    auto payload = client.receive_payload();
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(*payload, R"({"t":"Ack"})");
    EXPECT_TRUE(client.ended_within(5s));
  }
  EXPECT_TRUE(no_live_connections());
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"#2 " + std::string(kFirstFrameNotHello)});
}

// The answer to a client that left is a write failure on the connection; a SIGPIPE would end the
// whole test program.
TEST_F(ConnectionLoopTest, AnswerToAClientThatLeftIsAWriteFailure) {
  IpcClient client = connect();
  // The client takes nothing more before it asks, so the answer surely meets a closed end.
  ASSERT_EQ(::shutdown(client.fd(), SHUT_RD), 0);
  ASSERT_TRUE(client.send(hello_request(Role::input, "gone")).has_value());
  EXPECT_TRUE(testdata::eventually([&] { return has_line(LogLevel::Warn, "#1 写帧失败：管道 IO 失败：对端已关闭管道"); }));
  EXPECT_TRUE(no_live_connections());
}

// A request counts as an answer in flight from its reading until its answer is written, so the
// service's exit waits for it; a long poll shows the span.
TEST_F(ConnectionLoopTest, AnAnswerIsInFlightUntilItIsWritten) {
  ASSERT_TRUE(wait_for_answers(0ms));
  IpcClient input = input_client("doc");
  IpcClient events = connect();
  ASSERT_TRUE(hello(events, Role::event, "doc").accepted);
  ASSERT_TRUE(wait_for_answers(1s));
  ASSERT_TRUE(events.send(Request{request::PollEvent{1500}}).has_value());
  EXPECT_TRUE(testdata::eventually([] { return !wait_for_answers(0ms); })) << "the poll is being answered";
  EXPECT_FALSE(wait_for_answers(50ms));
  ASSERT_TRUE(events.receive().has_value());
  EXPECT_TRUE(wait_for_answers(1s));
}

TEST(AnswersInFlight, TheWaitEndsWithTheLastAnswerOrAtItsLimit) {
  auto held = std::make_unique<AnswerInFlight>();
  EXPECT_FALSE(wait_for_answers(20ms));
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    held.reset();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(wait_for_answers(5s));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 90ms);
  release.join();
}

}  // namespace
}  // namespace tavn
