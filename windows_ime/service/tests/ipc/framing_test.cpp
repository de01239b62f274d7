// SPDX-License-Identifier: Apache-2.0
#include "ipc/framing.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ime_core/platform/unique_fd.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"

namespace tavn {
namespace {

struct SocketPair {
  SocketPair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    service = UniqueFd(fds[0]);
    client = UniqueFd(fds[1]);
    // Room for a whole frame at the limit, so that one thread can write it and then read it.
    const int size = 4 * 1024 * 1024;
    ::setsockopt(service.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  UniqueFd service;
  UniqueFd client;
};

TEST(FrameErrorText, EachKindHasItsText) {
  EXPECT_EQ(frame_error_text({FrameErrorKind::Io, "Broken pipe (os error 32)", 0, false}),
            "管道 IO 失败：Broken pipe (os error 32)");
  EXPECT_EQ(frame_error_text({FrameErrorKind::TooLarge, "", 1048577, false}), "帧长 1048577 超出上限 1048576");
  EXPECT_EQ(frame_error_text({FrameErrorKind::Empty, "", 0, false}), "收到空帧（长度域为 0）");
  EXPECT_EQ(frame_error_text({FrameErrorKind::Json, "JSON syntax error at line 1 column 2", 0, false}),
            "JSON 解析失败：JSON syntax error at line 1 column 2");
}

// The service's answers obey the limit too: one of exactly 1048576 bytes goes out whole, in one
// frame; one byte more is refused and nothing at all is written.
TEST(WriteFrame, AnswerAtTheLimitIsWrittenOneOverIsNot) {
  std::string empty;
  encode_response(Response{response::Error{7, ""}}, empty);
  const std::size_t room = kFrameLimit - empty.size();
  SocketPair pair;

  ASSERT_TRUE(write_frame(pair.service.get(), Response{response::Error{7, std::string(room, 'x')}}).has_value());
  auto payload = read_frame_payload(pair.client.get());
  ASSERT_TRUE(payload.has_value()) << frame_error_text(payload.error());
  EXPECT_EQ(payload->size(), kFrameLimit);
  auto decoded = decode_response(*payload);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::get<response::Error>(*decoded).message.size(), room);

  auto refused = write_frame(pair.service.get(), Response{response::Error{7, std::string(room + 1, 'x')}});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, FrameErrorKind::TooLarge);
  EXPECT_EQ(refused.error().length, kFrameLimit + 1);
  auto readable = wait_socket_readable(pair.client.get(), std::chrono::milliseconds(50));
  ASSERT_TRUE(readable.has_value());
  EXPECT_FALSE(*readable) << "a byte of the refused answer was written";
}

TEST(WriteFrame, LengthIsLittleEndianBeforeTheCompactJson) {
  SocketPair pair;
  ASSERT_TRUE(write_frame(pair.service.get(), Response{response::Ack{}}).has_value());
  std::uint8_t bytes[4 + 11];
  ASSERT_TRUE(read_socket_exact(pair.client.get(), bytes).has_value());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes), std::string("\x0b\0\0\0", 4) + R"({"t":"Ack"})");
}

// Counts what a reader says of a frame's progress.
struct CountedProgress final : FrameProgress {
  void begun() override { ++begins; }
  void whole() override { ++wholes; }
  std::atomic<int> begins{0};
  std::atomic<int> wholes{0};
};

TEST(ReadFramePayload, EndOfStreamIsToldApartFromAFaultyFrame) {
  struct Case {
    std::string name;
    std::string bytes;
    FrameErrorKind kind;
    bool end_of_stream;
  };
  const Case cases[] = {
      {"nothing", "", FrameErrorKind::Io, true},
      {"half a length", std::string("\x05\0", 2), FrameErrorKind::Io, true},
      {"half a payload", std::string("\x05\0\0\0ab", 6), FrameErrorKind::Io, true},
      {"length 0", std::string(4, '\0'), FrameErrorKind::Empty, false},
      {"length over the limit", frame_length_prefix(kFrameLimit + 1), FrameErrorKind::TooLarge, false},
  };
  for (const bool read_ahead : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (read_ahead ? ", reading ahead" : ""));
      SocketPair pair;
      ASSERT_TRUE(write_pipe_bytes(pair.client.get(), c.bytes).has_value());
      pair.client.reset();
      CountedProgress progress;
      auto read = FrameReader(pair.service.get(), read_ahead).next(progress);
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().kind, c.kind);
      EXPECT_EQ(read.error().end_of_stream, c.end_of_stream);
    }
  }
}

// A frame that is all there when its reader comes is read without a word of progress; one whose
// bytes stop part way is told begun once, as soon as its reader waits for the rest, and whole once
// they have come.
TEST(ReadFramePayload, OnlyAFrameThatKeepsItsReaderWaitingIsToldOf) {
  const std::string payload = R"({"t":"Bye"})";
  const std::string frame = frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + payload;
  struct Case {
    std::string name;
    std::size_t first_part;  // bytes there before the reader comes; the rest once it has said begun
    int begins;
  };
  const Case cases[] = {
      {"all there", frame.size(), 0},
      {"half a length", 2, 1},
      {"the length alone", 4, 1},
      {"half the payload", 4 + payload.size() / 2, 1},
      {"all but the last byte", frame.size() - 1, 1},
  };
  for (const bool read_ahead : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (read_ahead ? ", reading ahead" : ""));
      SocketPair pair;
      ASSERT_TRUE(write_pipe_bytes(pair.client.get(), frame.substr(0, c.first_part)).has_value());
      CountedProgress progress;
      std::expected<std::string, FrameError> read = std::unexpected(FrameError{});
      std::thread reader([&] { read = FrameReader(pair.service.get(), read_ahead).next(progress); });
      if (c.begins > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (progress.begins.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_EQ(progress.wholes.load(), 0);
        ASSERT_TRUE(write_pipe_bytes(pair.client.get(), frame.substr(c.first_part)).has_value());
      }
      reader.join();
      ASSERT_TRUE(read.has_value()) << frame_error_text(read.error());
      EXPECT_EQ(*read, payload);
      EXPECT_EQ(progress.begins.load(), c.begins);
      EXPECT_EQ(progress.wholes.load(), c.begins);
    }
  }
}

// A frame whose client goes part way through is begun and never whole.
TEST(ReadFramePayload, FrameCutShortIsBegunAndNeverWhole) {
  SocketPair pair;
  ASSERT_TRUE(write_pipe_bytes(pair.client.get(), std::string("\x05\0\0\0ab", 6)).has_value());
  pair.client.reset();
  CountedProgress progress;
  auto read = read_frame_payload(pair.service.get(), progress);
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(read.error().end_of_stream);
  EXPECT_EQ(progress.begins.load(), 1);
  EXPECT_EQ(progress.wholes.load(), 0);
}

// What one read takes past a frame is the next frames' start: they are read in order, one that is
// all there without a word of progress, one that is not told begun until the rest comes; a frame
// larger than a read takes is read whole.
TEST(FrameReader, KeepsWhatComesPastAFrameForTheNext) {
  auto framed = [](const std::string& payload) {
    return frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + payload;
  };
  const std::string big(10000, 'x');
  const std::string third = framed(R"({"t":"Bye"})");
  SocketPair pair;
  FrameReader frames(pair.service.get());
  ASSERT_TRUE(write_pipe_bytes(pair.client.get(), framed("{}") + framed(big) + third.substr(0, 6)).has_value());
  CountedProgress progress;
  auto first = frames.next(progress);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, "{}");
  EXPECT_GT(frames.kept(), 0u);
  auto second = frames.next(progress);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, big);
  EXPECT_EQ(progress.begins.load(), 0);

  std::expected<std::string, FrameError> last = std::unexpected(FrameError{});
  std::thread reader([&] { last = frames.next(progress); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (progress.begins.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(progress.wholes.load(), 0);
  ASSERT_TRUE(write_pipe_bytes(pair.client.get(), third.substr(6)).has_value());
  reader.join();
  ASSERT_TRUE(last.has_value()) << frame_error_text(last.error());
  EXPECT_EQ(*last, R"({"t":"Bye"})");
  EXPECT_EQ(progress.begins.load(), 1);
  EXPECT_EQ(progress.wholes.load(), 1);
  EXPECT_EQ(frames.kept(), 0u);
}

}  // namespace
}  // namespace tavn
