// SPDX-License-Identifier: Apache-2.0
#include "ipc_client/request_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"

namespace tavn {
namespace {

// A connected pair: the test writes the service's bytes into `service`, the client reads `client`.
class FrameSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ends = local_socket_pair(1 << 16);
    ASSERT_TRUE(ends.has_value());
    service_ = std::move(ends->first);
    client_ = std::move(ends->second);
  }

  void service_sends(std::string_view bytes) { ASSERT_TRUE(write_pipe_bytes(service_.get(), bytes).has_value()); }

  // What the client end can read once the service end is closed: all bytes that reached it.
  static std::string rest_of(int fd) {
    std::string got;
    std::array<std::uint8_t, 4096> chunk{};
    while (auto n = read_socket_some(fd, chunk)) got.append(reinterpret_cast<const char*>(chunk.data()), *n);
    return got;
  }

  UniqueFd service_;
  UniqueFd client_;
};

TEST_F(FrameSocketTest, ARefusedLengthIsReportedWithItsText) {
  struct Case {
    std::uint32_t length;
    std::string text;
  };
  const Case cases[] = {
      {0, "收到空帧（长度域为 0）"},
      {kFrameLimit + 1, "帧长 1048577 超出上限 1048576"},
      {0xFFFFFFFFu, "帧长 4294967295 超出上限 1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SetUp();
    // Bytes after the length: a reader that went on to read the body would take them.
    service_sends(frame_length_prefix(c.length) + "body");
    auto reply = read_response_frame(client_.get());
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), c.text);
    service_.reset();
    EXPECT_EQ(rest_of(client_.get()), "body");
  }
}

TEST_F(FrameSocketTest, AReplyOfTheWholeLimitIsReadAndDecoded) {
  // A ControlResult whose text fills the frame to exactly 1048576 bytes.
  const std::string head = R"({"t":"ControlResult","ok":true,"text":")";
  const std::string tail = R"("})";
  const std::string text(kFrameLimit - head.size() - tail.size(), 'x');
  const std::string body = head + text + tail;
  ASSERT_EQ(body.size(), kFrameLimit);
  // More than the socket holds: the service writes while the client reads.
  std::thread service([&] { (void)write_pipe_bytes(service_.get(), frame_length_prefix(kFrameLimit) + body); });
  auto reply = read_response_frame(client_.get());
  service.join();
  ASSERT_TRUE(reply.has_value()) << reply.error();
  const auto* result = std::get_if<response::ControlResult>(&*reply);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(result->text, text);
}

TEST_F(FrameSocketTest, AStreamThatEndsInsideTheLengthIsAnUnexpectedEnd) {
  service_sends(frame_length_prefix(20).substr(0, 2));
  service_.reset();
  auto reply = read_response_frame(client_.get());
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "管道 IO 失败：end of stream");
}

TEST_F(FrameSocketTest, AStreamThatEndsInsideTheBodyIsAnUnexpectedEnd) {
  service_sends(frame_length_prefix(20) + R"({"t":"Ack")");
  service_.reset();
  auto reply = read_response_frame(client_.get());
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "管道 IO 失败：end of stream");
}

TEST_F(FrameSocketTest, ABodyThatIsNotOneReplyIsAJsonFaultWithTheReadersText) {
  const std::string bodies[] = {R"({"t":"Ack"} x)", R"({"t":"Ack"}{"t":"Ack"})", R"({"t":"Nope"})", "\xFF"};
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    SetUp();
    service_sends(frame_length_prefix(static_cast<std::uint32_t>(body.size())) + body);
    auto reply = read_response_frame(client_.get());
    ASSERT_FALSE(reply.has_value());
    const auto decoded = decode_response(body);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(reply.error(), "JSON 解析失败：" + decoded.error());
  }
  // The trailing text is the reader's own fault, not a missing one.
  SetUp();
  service_sends(frame_length_prefix(13) + R"({"t":"Ack"} x)");
  auto reply = read_response_frame(client_.get());
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "JSON 解析失败：trailing characters at line 1 column 13");
}

TEST_F(FrameSocketTest, ARequestIsWrittenAsOneFrameThatTheServiceReads) {
  const Request hello = request::Hello{kProtocolVersion, "", "tavn_settings/1.1.99", Role::control, "tavn_settings.exe"};
  ASSERT_TRUE(write_request_frame(client_.get(), hello).has_value());
  auto payload = read_frame_payload(service_.get());
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(*payload,
            R"({"t":"Hello","proto_ver":24,"session_id":"","build":"tavn_settings/1.1.99","role":"control","process":"tavn_settings.exe"})");
}

TEST_F(FrameSocketTest, ARequestOverTheLimitIsRefusedAndNothingIsWritten) {
  // Everything the service end receives, until the client closes.
  std::string received;
  std::thread service([&] { received = rest_of(service_.get()); });
  // 27 bytes of members around the text.
  const Request big = request::Selection{std::string(kFrameLimit, 'a')};
  auto sent = write_request_frame(client_.get(), big);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error(), "帧长 1048603 超出上限 1048576");
  // A body of exactly the limit still goes.
  const std::string fits_text(kFrameLimit - 27, 'a');
  EXPECT_TRUE(write_request_frame(client_.get(), request::Selection{fits_text}).has_value());
  client_.reset();
  service.join();
  EXPECT_EQ(received, frame_length_prefix(kFrameLimit) + R"({"t":"Selection","text":")" + fits_text + R"("})");
}

TEST_F(FrameSocketTest, ARequestWithAPathThatIsNoTextSendsNothing) {
  const Request import = request::Control{control_action::ImportBatchOcrFiles{1, {"/ok.png", "/bad\xFF.png"}}};
  auto sent = write_request_frame(client_.get(), import);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error(), "JSON 解析失败：path contains invalid UTF-8 characters");
  client_.reset();
  EXPECT_EQ(rest_of(service_.get()), "");
}

}  // namespace
}  // namespace tavn
