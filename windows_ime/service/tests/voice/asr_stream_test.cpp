// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_stream.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "captured_log/captured_log.h"
#include "loopback_server/test_certificate.h"
#include "loopback_server/websocket_server.h"
#include "voice/asr_messages.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::LoopbackWebSocketServer;
using testdata::LoopbackWsScript;
using testdata::LoopbackWsStep;

// Told to the user for each failure of the transport, from the connect to the silence after the
// end message.
constexpr std::string_view kNetworkText = "网络连接失败，请检查网络后重试";
// Told when the base address is refused, which happens before any connection is tried.
constexpr std::string_view kGenericText = "操作失败，请重试";
// What only the end message carries among the stream's messages.
constexpr std::string_view kEndMark = R"("status":2)";
// Found in each audio message, so a script can hold its answers back until audio has arrived.
constexpr std::string_view kAudioMark = R"("status":1)";

// Builds a server answer with code 0. The text goes in unescaped, so it must hold no quote or
// backslash, or the answer would no longer be valid JSON.
std::string answer(std::string_view text, bool complete, int status) {
  // Doubled braces print as single ones: the text "好", false and 2 give
  // {"code":0,"data":{"is_complete":false,"status":2,"text":"好"}}.
  return fmt::format(R"({{"code":0,"data":{{"is_complete":{},"status":{},"text":"{}"}}}})", complete ? "true" : "false",
                     status, text);
}

const testdata::TestCertificate& certificate() {
  // Made on first use and then shared, so the server's certificate and key and the CA that a test
  // adds as a root belong together.
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// The 0 lets the upgrade go through; the refused upgrade further down puts 403 in the same place.
LoopbackWsScript script(std::vector<LoopbackWsStep> steps) { return LoopbackWsScript{0, std::move(steps)}; }

std::string base_of(const LoopbackWebSocketServer& server, std::string_view scheme = "http") {
  return fmt::format("{}://127.0.0.1:{}", scheme, server.port());
}

// One value fills all 640 bytes, so a chunk can be recognised in what the server received.
AsrAudio chunk(std::uint8_t fill) { return AsrAudio{std::vector<std::uint8_t>(640, fill)}; }

// Every sink call in order, as "partial:…", "final:…", "error:…", "finished".
class RecordingSink final : public AsrSink {
 public:
  // The views are copied into strings of the sink's own, so the record does not depend on how long
  // the stream keeps its text.
  void on_partial(std::string_view text) override { add("partial:" + std::string(text)); }
  void on_final(std::string_view text) override { add("final:" + std::string(text)); }
  void on_error(std::string_view text) override { add("error:" + std::string(text)); }
  void on_finished() override { add("finished"); }

  // Returns a copy made under the lock, since the stream's thread may still be adding calls.
  std::vector<std::string> calls() {
    std::lock_guard guard(mutex_);
    return calls_;
  }
  bool wait_finished(std::chrono::milliseconds limit) {
    std::unique_lock guard(mutex_);
    // The condition is tested before waiting, so a stream that has already finished returns at
    // once. It looks at the last call only: a call made after "finished" would turn it false
    // again.
    return changed_.wait_for(guard, limit, [&] { return !calls_.empty() && calls_.back() == "finished"; });
  }

 private:
  void add(std::string call) {
    {
      std::lock_guard guard(mutex_);
      calls_.push_back(std::move(call));
    }
    // Notified after the lock is released, so the woken test does not run straight into a mutex
    // that is still held.
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

using Record = std::tuple<std::string, std::string, std::string>;

// One stream on a thread of its own, with a clock the test moves and everything it logs, records
// and traces kept.
class AsrStreamTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and run on the stream's thread, so the fixture must outlive
  // that thread; the destructor's join sees to it.
  AsrStreamTest() {
    env_.offline_mode = [this] { return offline_.load(); };
    env_.ui_language = [] { return std::string("zh-CN"); };
    // Time stands at 1000 seconds and moves only when a test changes the offset, so a limit
    // measured with this clock cannot run out by itself on a slow machine.
    env_.clock = [this] { return std::chrono::steady_clock::time_point(std::chrono::seconds(1000) + clock_offset_.load()); };
    env_.log = &log_;
    env_.error_record = [this](std::string_view kind, std::string summary, std::string detail) {
      std::lock_guard guard(mutex_);
      records_.emplace_back(std::string(kind), std::move(summary), std::move(detail));
    };
    env_.trace = [this](const AsrPass& pass) {
      std::lock_guard guard(mutex_);
      passes_.push_back(pass);
    };
    env_.connect_limit = 3s;
    env_.send_limit = 3s;
  }

  ~AsrStreamTest() override {
    // A stream a failed test left waiting is told to stop, so the program still ends.
    if (sender_) sender_->send(AsrCancel{});
    // The sender goes before the join, so that a stream still waiting for input also learns that
    // nobody can send any more. Destroying a thread that is still joinable would terminate the
    // program.
    sender_.reset();
    if (thread_.joinable()) thread_.join();
  }

  // May be called again in one test, but only after finish_within has joined the former thread:
  // assigning to a joinable thread terminates the program. Each call makes a new channel and
  // replaces the old sender.
  void start(std::string base, std::optional<std::string> token = std::string("tok")) {
    AsrChannel channel = make_asr_channel();
    sender_.emplace(std::move(channel.sender));
    for (AsrInput& input : queued_) sender_->send(std::move(input));
    queued_.clear();
    // The receiver is moved into the closure, and mutable allows it to be moved on into the
    // stream. The sink and the environment are read from the fixture on the new thread, so tests
    // set them before this call.
    thread_ = std::thread([this, receiver = std::move(channel.receiver), base = std::move(base), token]() mutable {
      asr_stream(std::move(receiver), AsrStreamRequest{base, "zh", token}, sink_, env_);
    });
  }

  // Queued before the stream starts, so that its first pass finds them all.
  void queue(AsrInput input) { queued_.push_back(std::move(input)); }

  // Waits for the last sink call and then for the thread itself. After the join the receiver is
  // gone and the traces and records are complete, so later checks race with nothing. A timeout
  // leaves only this function; the destructor then stops the stream.
  void finish_within(std::chrono::milliseconds limit = 5s) {
    ASSERT_TRUE(sink_->wait_finished(limit)) << ::testing::PrintToString(sink_->calls());
    thread_.join();
  }

  // Copied under the mutex for the same reason as the sink's calls: the stream's thread may be
  // writing.
  std::vector<Record> records() {
    std::lock_guard guard(mutex_);
    return records_;
  }
  std::vector<AsrPass> passes() {
    std::lock_guard guard(mutex_);
    return passes_;
  }

  // Asks the server every 5 ms for at most five seconds of real time. It does not use the
  // fixture's clock, so moving that clock has no effect on this wait.
  static bool wait_for_texts(const LoopbackWebSocketServer& server, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (server.received().texts.size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  AsrStreamEnv env_;
  // Atomic, like the clock offset below, because the test changes it while the stream's thread may
  // be reading it.
  std::atomic<bool> offline_{false};
  std::atomic<std::chrono::nanoseconds> clock_offset_{std::chrono::nanoseconds(0)};
  testdata::CapturedLog log_;
  // Shared with the running stream. Tests that start several streams put a new sink here first, so
  // each round begins with an empty list of calls.
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
  // Optional so that a test can drop it and leave the stream without senders.
  std::optional<AsrSender> sender_;
  std::vector<AsrInput> queued_;
  std::thread thread_;
  // Guards the records and the passes, which the stream's thread fills.
  std::mutex mutex_;
  std::vector<Record> records_;
  std::vector<AsrPass> passes_;
};

TEST(AsrStreamUrl, BasesBecomeTheEndpointOrTheGenericFailure) {
  struct Case {
    std::string base;
    std::string url;  // empty: refused
  };
  const Case cases[] = {
      {"https://h///", "wss://h/api/v1/ai/asr"},
      {"https://api.example.com:8443/", "wss://api.example.com:8443/api/v1/ai/asr"},
      {"http://127.0.0.1:8080/", "ws://127.0.0.1:8080/api/v1/ai/asr"},
      {"http://localhost", "ws://localhost/api/v1/ai/asr"},
      {"http://[::1]:9000", "ws://[::1]:9000/api/v1/ai/asr"},
      // Plain text towards anything but this machine would carry the token in clear.
      {"http://example.test", ""},
      {"http://127.0.0.2", ""},
      {"ftp://h", ""},
      {"HTTPS://h", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const auto url = asr_stream_url(c.base);
    if (!c.url.empty()) {
      ASSERT_TRUE(url) << url.error().text;
      EXPECT_EQ(*url, c.url);
    } else {
      ASSERT_FALSE(url);
      EXPECT_EQ(url.error().kind, ApiError::Kind::InvalidResponse);
      // The refused base is quoted exactly as it was given, with nothing trimmed or normalised.
      EXPECT_EQ(url.error().text, "API 地址不合法：" + c.base);
    }
  }
}

TEST_F(AsrStreamTest, RefusedBaseEndsTheStreamBeforeAnySocket) {
  for (const std::string base : {"http://example.test", "ftp://h"}) {
    SCOPED_TRACE(base);
    // A new sink for each base keeps the calls of the first round out of the second comparison.
    sink_ = std::make_shared<RecordingSink>();
    start(base);
    finish_within();
    EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"error:" + std::string(kGenericText), "finished"}));
    // The channel was dropped: the capture's next chunk is refused.
    EXPECT_FALSE(sender_->send(chunk(1)));
  }
  // The records are not cleared between the rounds, so there is one for each of the two bases.
  // With no server answer to take a code from, the detail says code=0.
  EXPECT_EQ(records(), (std::vector<Record>(2, Record{"error", "在线语音识别", "code=0"})));
  // A refused base is no transport failure, so it leaves a record but no warning.
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(AsrStreamTest, OfflineModeTellsTheUserAndConnectsNowhere) {
  LoopbackWebSocketServer server({script({})});
  // Set before the start, because the stream may ask for the mode as soon as its thread runs.
  offline_ = true;
  start(base_of(server));
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"error:单机模式已开启，联网功能不可用", "finished"}));
  EXPECT_TRUE(server.handshakes().empty());
  // Unlike a refused base, offline mode is the user's own setting and is not recorded as an error.
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(sender_->send(chunk(1)));
}

TEST_F(AsrStreamTest, HandshakeHeadersComeInOrderWithTheTokenLast) {
  struct Case {
    std::optional<std::string> token;
    std::vector<std::string> names;
  };
  // The names are compared as a list, so their order counts as well as their presence.
  const std::vector<std::string> protocol{"Host", "Connection", "Upgrade", "Sec-WebSocket-Version", "Sec-WebSocket-Key",
                                          "x-tavn-ui-language"};
  std::vector<std::string> with_token = protocol;
  with_token.push_back("Authorization");
  // Without a token the header is left out altogether; it is not sent with an empty value.
  const Case cases[] = {{std::string("tok"), with_token}, {std::nullopt, protocol}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token.value_or("no token"));
    LoopbackWebSocketServer server({script({})});
    sink_ = std::make_shared<RecordingSink>();
    // Queued before the start, so the stream ends right after its start message without needing an
    // answer.
    queue(AsrCancel{});
    start(base_of(server), c.token);
    finish_within();
    EXPECT_EQ(sink_->calls(), std::vector<std::string>{"finished"});
    const auto handshakes = server.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    const auto& seen = handshakes.front();
    EXPECT_EQ(seen.target, "/api/v1/ai/asr");
    std::vector<std::string> names;
    for (const auto& [name, value] : seen.headers) names.push_back(name);
    EXPECT_EQ(names, c.names);
    // The host goes without the port, although the base address names one.
    EXPECT_EQ(seen.header("Host"), "127.0.0.1");
    EXPECT_EQ(seen.header("Connection"), "Upgrade");
    EXPECT_EQ(seen.header("Upgrade"), "websocket");
    EXPECT_EQ(seen.header("Sec-WebSocket-Version"), "13");
    EXPECT_EQ(seen.header("x-tavn-ui-language"), "zh-CN");
    if (c.token) {
      EXPECT_EQ(seen.header("Authorization"), "Bearer tok");
    }
    // The start message went first; the cancel closed with a frame without status code.
    ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
    EXPECT_EQ(server.received().texts, std::vector<std::string>{asr_start_frame("zh")});
    EXPECT_EQ(server.received().close_codes, std::vector<unsigned>{0});
  }
}

// The script answers only once the end message has arrived, so the stream must send it before it
// can finish. The second chunk and the second finish are in the queue already and must leave no
// trace on the wire.
TEST_F(AsrStreamTest, AudioBeforeFinishIsSentAndAfterItDropped) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::await_text_containing(std::string(kEndMark)),
                                          LoopbackWsStep::text(answer("好", false, 2))})});
  queue(chunk(1));
  queue(AsrFinish{});
  queue(chunk(2));
  queue(AsrFinish{});
  start(base_of(server));
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"final:好", "finished"}));
  // The close frame comes last, so once it has been seen the server's list is complete and can be
  // compared as a whole.
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
  EXPECT_EQ(server.received().texts,
            (std::vector<std::string>{asr_start_frame("zh"), asr_audio_frame(chunk(1).bytes), asr_end_frame()}));
  EXPECT_TRUE(records().empty());
}

TEST_F(AsrStreamTest, SendersGoneStillSendsTheEndMessage) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::await_text_containing(std::string(kEndMark)),
                                          LoopbackWsStep::text(answer("", false, 2))})});
  start(base_of(server));
  {
    // A copied sender counts as a sender too. It sends its chunk and goes, and only the reset of
    // the original below leaves the channel without any.
    AsrSender copy(*sender_);
    ASSERT_TRUE(copy.send(chunk(3)));
  }
  sender_.reset();
  finish_within();
  EXPECT_EQ(sink_->calls(), std::vector<std::string>{"finished"});
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
  EXPECT_EQ(server.received().texts,
            (std::vector<std::string>{asr_start_frame("zh"), asr_audio_frame(chunk(3).bytes), asr_end_frame()}));
}

// Ten chunks are taken as 4, 4 and 2. A pass that took its full four reads for 5 ms only, as more
// may be waiting; the pass that took fewer goes back to the 100 ms read. Reading in between lets
// answers through while a backlog is being sent.
TEST_F(AsrStreamTest, BacklogGoesFourAtATimeWithAReadBetween) {
  LoopbackWebSocketServer server({script({})});
  for (std::uint8_t i = 0; i < 10; ++i) queue(chunk(i));
  start(base_of(server));
  // Eleven messages are the start message and the ten chunks. The cancel is sent only after that,
  // so it cannot cut the backlog short.
  ASSERT_TRUE(wait_for_texts(server, 11)) << server.received().texts.size() << " " << passes().size();
  sender_->send(AsrCancel{});
  finish_within();
  const std::vector<AsrPass> seen = passes();
  // At least three, since the stream may make further passes without audio before the cancel
  // reaches it.
  ASSERT_GE(seen.size(), 3u);
  const std::pair<std::size_t, std::chrono::milliseconds> expected[] = {{4, 5ms}, {4, 5ms}, {2, 100ms}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].audio_sent, expected[i].first);
    EXPECT_EQ(seen[i].read_wait, expected[i].second);
    EXPECT_FALSE(seen[i].end_sent);
  }
  // Index 0 holds the start message, so chunk i is found at 1 + i.
  for (std::uint8_t i = 0; i < 10; ++i) EXPECT_EQ(server.received().texts[1 + i], asr_audio_frame(chunk(i).bytes));
}

// The answers wait for the first audio message. The text that is no JSON, the binary message and
// the empty partial text reach the sink as nothing and do not end the stream. The last answer has
// is_complete false, yet its status 2 makes it a final text and finishes the stream.
TEST_F(AsrStreamTest, AnswersReachTheSinkInOrder) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::await_text_containing(std::string(kAudioMark)),
                                          LoopbackWsStep::text(answer("你", false, 1)),
                                          LoopbackWsStep::text("not json"), LoopbackWsStep::binary("x"),
                                          LoopbackWsStep::text(answer("", false, 1)),
                                          LoopbackWsStep::text(answer("你好", true, 1)),
                                          LoopbackWsStep::text(answer("。", false, 2))})});
  queue(chunk(1));
  start(base_of(server));
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"partial:你", "final:你好", "final:。", "finished"}));
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
}

// The stream ends on the refusal by itself, with no finish or cancel from the test. The record
// carries the server's code, and there is no warning because the transport worked.
TEST_F(AsrStreamTest, ServerErrorIsToldAndRecordedWithItsCode) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::text(R"({"code":401,"message":"  "})")})});
  start(base_of(server));
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"error:语音识别失败，请稍后重试", "finished"}));
  EXPECT_EQ(records(), (std::vector<Record>{{"error", "在线语音识别", "code=401"}}));
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
}

// A close from the server before any result counts as an ordinary end: no error is told and
// nothing is recorded.
TEST_F(AsrStreamTest, PeerEndingTheConnectionEndsTheStreamNormally) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::close()})});
  start(base_of(server));
  finish_within();
  EXPECT_EQ(sink_->calls(), std::vector<std::string>{"finished"});
  EXPECT_TRUE(records().empty());
}

// Transport failures: one WARN line naming the stage and the reason, the network text, one record.
struct TransportCase {
  // Becomes the last part of the test's name, so GoogleTest allows only letters, digits and
  // underscores in it.
  std::string name;
  std::vector<LoopbackWsScript> scripts;
  // When set, no server is started and the scripts stay unused.
  bool refused_port = false;
  // When set, the server speaks TLS with the test certificate and the base address starts with
  // https.
  bool tls = false;
  std::string line;
};

class AsrTransportTest : public AsrStreamTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(AsrTransportTest, FailureIsLoggedToldAndRecorded) {
  const TransportCase& c = GetParam();
  // Empty for the refused port; otherwise it lives to the end of the test, past the point where
  // the stream's thread has been joined.
  std::optional<LoopbackWebSocketServer> server;
  std::string base;
  if (c.refused_port) {
    base = fmt::format("http://127.0.0.1:{}", testdata::refused_loopback_port());
  } else {
    std::optional<testdata::LoopbackTls> tls;
    if (c.tls) tls = testdata::LoopbackTls{certificate().cert_pem, certificate().key_pem};
    server.emplace(c.scripts, tls);
    base = base_of(*server, c.tls ? "https" : "http");
  }
  start(base);
  finish_within();
  // The user sees the same text whatever the stage; only the warning tells the causes apart.
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"error:" + std::string(kNetworkText), "finished"}));
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{c.line});
  EXPECT_EQ(records(), (std::vector<Record>{{"error", "在线语音识别", "code=0"}}));
}

// The raw steps pass their length because a string made from a plain literal would stop at the
// zero byte in the broken frame. The bytes 81 02 announce a complete text message of two bytes,
// and FF FE can never be UTF-8. The byte 83 names a frame type that the WebSocket standard keeps
// reserved. So the first fails on its text and the second on its framing.
INSTANTIATE_TEST_SUITE_P(
    Stages, AsrTransportTest,
    ::testing::Values(
        TransportCase{"RefusedPort", {}, true, false, "ASR transport stage=connect reason=io_ConnectionRefused os=111"},
        TransportCase{"UpgradeRefused", {LoopbackWsScript{403, {}}}, false, false,
                      "ASR transport stage=handshake reason=http_403"},
        // No extra root: the test CA is no system root.
        TransportCase{"UntrustedCertificate", {script({})}, false, true,
                      "ASR transport stage=handshake reason=websocket_transport"},
        TransportCase{"TextThatIsNoUtf8", {script({LoopbackWsStep::raw(std::string("\x81\x02\xff\xfe", 4))})}, false,
                      false, "ASR transport stage=receive reason=utf8"},
        TransportCase{"BrokenFrame", {script({LoopbackWsStep::raw(std::string("\x83\x00", 2))})}, false, false,
                      "ASR transport stage=receive reason=websocket_protocol"}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

TEST_F(AsrStreamTest, WssWithTheTestCaWorks) {
  LoopbackWebSocketServer server({script({LoopbackWsStep::text(answer("好", false, 2))})},
                                 testdata::LoopbackTls{certificate().cert_pem, certificate().key_pem});
  // The certificate is the one refused in UntrustedCertificate; only this added root makes the
  // handshake succeed. It must be set before the start.
  env_.extra_roots = {certificate().ca_pem};
  start(base_of(server, "https"));
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"final:好", "finished"}));
  ASSERT_EQ(server.handshakes().size(), 1u);
  EXPECT_EQ(server.handshakes().front().header("Host"), "127.0.0.1");
}

TEST_F(AsrStreamTest, SilenceAfterTheEndMessageEndsTheStreamAtTheLimit) {
  LoopbackWebSocketServer server({script({})});
  queue(AsrFinish{});
  start(base_of(server));
  // Two messages are the start and the end message. The clock must not move before the end message
  // is out, since the wait is measured from there.
  ASSERT_TRUE(wait_for_texts(server, 2));
  ASSERT_EQ(server.received().texts.back(), asr_end_frame());
  // The end message went out at 1000 seconds on the test's clock, so this sets 1074: the stream
  // must still be waiting after 400 ms of real time. At 1075 it gives up.
  clock_offset_ = std::chrono::nanoseconds(74s);
  EXPECT_FALSE(sink_->wait_finished(400ms)) << "still waiting one second before the limit";
  clock_offset_ = std::chrono::nanoseconds(75s);
  finish_within();
  EXPECT_EQ(sink_->calls(), (std::vector<std::string>{"error:" + std::string(kNetworkText), "finished"}));
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            std::vector<std::string>{"ASR transport stage=receive reason=io_TimedOut os=none"});
  EXPECT_EQ(records(), (std::vector<Record>{{"error", "在线语音识别", "code=0"}}));
}

TEST_F(AsrStreamTest, ChunkArrivingDuringAReadIsSentWithoutWaitingItOut) {
  LoopbackWebSocketServer server({script({})});
  // An empty trace function must be accepted; the stream may not call it unchecked.
  env_.trace = nullptr;
  start(base_of(server));
  ASSERT_TRUE(wait_for_texts(server, 1));
  // Let the stream settle into its 100 ms read.
  std::this_thread::sleep_for(20ms);
  const auto sent = std::chrono::steady_clock::now();
  sender_->send(chunk(9));
  ASSERT_TRUE(wait_for_texts(server, 2));
  // After the 20 ms pause about 80 ms of the read are left, so a stream that waited them out would
  // miss this bound. The 60 ms also have to cover the 5 ms steps in which the server is asked.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 60ms);
  sender_->send(AsrCancel{});
  finish_within();
}

}  // namespace
}  // namespace tavn
