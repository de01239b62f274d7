// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "loopback_server/test_certificate.h"
#include "loopback_server/websocket_server.h"
#include "platform/websocket_client.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::LoopbackWebSocketServer;
using testdata::LoopbackWsScript;
using testdata::LoopbackWsStep;
using Kind = WebSocketRead::Kind;

// One CA and server certificate for the whole program: making keys takes a while.
const testdata::TestCertificate& certificate() {
  // Made on the first call and kept until the program ends; the language makes this first call
  // thread-safe.
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// The server gets its own certificate and key. The CA is handed to the client separately, through
// extra_roots, where a test wants it trusted.
testdata::LoopbackTls server_tls() { return {certificate().cert_pem, certificate().key_pem}; }

// The query carries what stands for a token; no failure text may ever show it.
constexpr std::string_view kTarget = "/api/v1/sync/ws?token=SECRET%2Bt";

// The target with its token goes into each address made here, so the failure tests can search the
// messages for it.
WebSocketAddress loopback(std::uint16_t port, bool tls = false) { return {"127.0.0.1", port, std::string(kTarget), tls}; }

// Limits of two seconds make a stuck connection fail its test soon. No extra root is set here, so
// a test over wss has to add one itself.
WebSocketOptions quick_options() {
  WebSocketOptions options;
  options.headers = {{"x-tavn-ui-language", "zh-CN"}};
  options.connect_limit = 2s;
  options.write_limit = 2s;
  return options;
}

// A first field of 0 lets the handshake through; the test of failures puts 403 there to have it
// refused.
LoopbackWsScript steps(std::vector<LoopbackWsStep> list) { return LoopbackWsScript{0, std::move(list)}; }

// Looks for the value and for the parameter's name, so a message that masks just the value fails
// as well.
void expect_no_target(const std::string& text) {
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  EXPECT_EQ(text.find("token"), std::string::npos) << text;
}

TEST(WebSocketClient, HandshakeCarriesTheProtocolHeadersThenOursInOrder) {
  LoopbackWebSocketServer server({steps({})});
  WebSocketOptions options = quick_options();
  options.headers.emplace_back("Authorization", "Bearer t");
  auto connection = WebSocketConnection::open(loopback(server.port()), options);
  ASSERT_TRUE(connection) << connection.error().text;
  connection->close();
  const auto handshakes = server.handshakes();
  ASSERT_EQ(handshakes.size(), 1u);
  const auto& seen = handshakes.front();
  // The target arrives as given: the query is kept and the escape %2B is not decoded on the way.
  EXPECT_EQ(seen.target, kTarget);
  std::vector<std::string> names;
  for (const auto& [name, value] : seen.headers) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Host", "Connection", "Upgrade", "Sec-WebSocket-Version",
                                             "Sec-WebSocket-Key", "x-tavn-ui-language", "Authorization"}));
  // The server's lookup ignores case, so it cannot show how a name was written; the list of names
  // above checks that.
  EXPECT_EQ(seen.header("host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(seen.header("upgrade"), "websocket");
  EXPECT_EQ(seen.header("connection"), "Upgrade");
  EXPECT_EQ(seen.header("sec-websocket-version"), "13");
  // Beast's own key: 16 random bytes in base64.
  EXPECT_EQ(seen.header("sec-websocket-key").value_or("").size(), 24u);
  EXPECT_EQ(seen.header("x-tavn-ui-language"), "zh-CN");
  EXPECT_EQ(seen.header("authorization"), "Bearer t");
}

TEST(WebSocketClient, HostHeaderCanLeaveThePortOut) {
  LoopbackWebSocketServer server({steps({})});
  WebSocketOptions options = quick_options();
  options.host_with_port = false;
  auto connection = WebSocketConnection::open(loopback(server.port()), options);
  ASSERT_TRUE(connection) << connection.error().text;
  connection->close();
  ASSERT_EQ(server.handshakes().size(), 1u);
  // The server's port is none of the defaults, so without the option it would be named here, as
  // the test above shows.
  EXPECT_EQ(server.handshakes().front().header("host"), "127.0.0.1");
  EXPECT_EQ(websocket_host_header("::1", 8080, false, false), "[::1]");
}

TEST(WebSocketClient, HostHeaderNamesThePortOnlyWhenNotTheDefault) {
  struct Case {
    std::string host;
    std::uint16_t port;
    bool tls;
    std::string header;
  };
  // The default follows the scheme: 80 is left out without TLS but named with it, and 443 the
  // other way round. An IPv6 address is put in brackets, so its colons cannot be mistaken for the
  // one before the port.
  const Case cases[] = {
      {"h", 443, true, "h"},       {"h", 80, false, "h"},         {"h", 80, true, "h:80"},
      {"h", 443, false, "h:443"},  {"::1", 9443, true, "[::1]:9443"}, {"::1", 443, true, "[::1]"},
      {"127.0.0.1", 8080, false, "127.0.0.1:8080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(websocket_host_header(c.host, c.port, c.tls), c.header);
  }
}

TEST(WebSocketClient, ServerNames) {
  // Labels between dots may have 1 to 63 characters: 63 pass and 64 do not. One dot at the end is
  // allowed, an empty label in front or in the middle is not, and IP addresses count as valid
  // names.
  const std::pair<std::string, bool> cases[] = {
      {"sync.example.com", true}, {"localhost", true}, {"a-b_c.example.", true}, {"127.0.0.1", true},
      {"::1", true},              {"", false},         {"a..b", false},         {".a", false},
      {"a b", false},             {"例子.com", false}, {std::string(64, 'a') + ".com", false},
      {std::string(63, 'a') + ".com", true},
  };
  for (const auto& [host, valid] : cases) {
    SCOPED_TRACE(host);
    EXPECT_EQ(valid_tls_server_name(host), valid);
  }
}

TEST(WebSocketClient, TextAndBinaryMessagesComeAndPingsAreAnsweredUnseen) {
  // The length is given because the data holds a zero byte; without it the string would end after
  // "b".
  LoopbackWebSocketServer server({steps({LoopbackWsStep::ping(), LoopbackWsStep::text(R"({"type":"clip"})"),
                                         LoopbackWsStep::binary(std::string("b\0c", 3))})});
  auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
  ASSERT_TRUE(connection) << connection.error().text;
  // The server sends its ping first, yet the first read gives the text: the ping is answered
  // inside the read and not reported.
  const WebSocketRead first = connection->read_message(2s);
  EXPECT_EQ(first.kind, Kind::Text);
  EXPECT_EQ(first.data, R"({"type":"clip"})");
  const WebSocketRead second = connection->read_message(2s);
  EXPECT_EQ(second.kind, Kind::Binary);
  EXPECT_EQ(second.data, std::string("b\0c", 3));
  connection->close();
  // Frames arrive in order, so once the server has the close frame it has the pong as well and the
  // count is final.
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
  EXPECT_EQ(server.received().pongs, 1u);
}

TEST(WebSocketClient, TimeOutLeavesTheReadUnderWayAndLosesNothing) {
  const std::string notice = R"({"type":"lexicon","lang":"zh"})";
  struct Case {
    const char* name;
    LoopbackWsStep step;
  };
  // The number is how many bytes go out before the 600ms pause. The notice has 30 bytes, so its
  // frame has a two-byte header: 1 cuts the header in half, and 2 + 15 sends it with half of the
  // payload.
  const Case cases[] = {
      {"whole frame after the time-out", LoopbackWsStep::split_text(notice, 0, 600ms)},
      {"header before, rest after", LoopbackWsStep::split_text(notice, 1, 600ms)},
      {"half the payload before", LoopbackWsStep::split_text(notice, 2 + notice.size() / 2, 600ms)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackWebSocketServer server({steps({c.step, LoopbackWsStep::text("next")})});
    auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
    ASSERT_TRUE(connection) << connection.error().text;
    // 200ms ends well inside the pause, so this read gives up with part of a frame possibly taken
    // in. The next read must go on from there and not start over.
    EXPECT_EQ(connection->read_message(200ms).kind, Kind::TimedOut);
    const WebSocketRead whole = connection->read_message(3s);
    EXPECT_EQ(whole.kind, Kind::Text);
    EXPECT_EQ(whole.data, notice);
    // A second message read whole shows that no byte was lost or counted twice, since otherwise
    // the next frame would start in the wrong place.
    EXPECT_EQ(connection->read_message(3s).data, "next");
  }
}

TEST(WebSocketClient, PeerEndingTheConnectionReadsAsClosed) {
  // Both ways of ending are tried with and without TLS. A hang-up sends no close frame, and it
  // must still read as Closed and not as Failed.
  for (const LoopbackWsStep& end : {LoopbackWsStep::close(), LoopbackWsStep::hang_up()}) {
    for (const bool tls : {false, true}) {
      SCOPED_TRACE(std::string(end.kind == LoopbackWsStep::Kind::Close ? "close frame" : "hang-up") +
                   (tls ? " over wss" : " over ws"));
      LoopbackWebSocketServer server({steps({LoopbackWsStep::text("a"), end})},
                                     tls ? std::optional(server_tls()) : std::nullopt);
      WebSocketOptions options = quick_options();
      options.extra_roots = {certificate().ca_pem};
      auto connection = WebSocketConnection::open(loopback(server.port(), tls), options);
      ASSERT_TRUE(connection) << connection.error().text;
      EXPECT_EQ(connection->read_message(2s).data, "a");
      const WebSocketRead ended = connection->read_message(2s);
      EXPECT_EQ(ended.kind, Kind::Closed) << ended.data;
      EXPECT_FALSE(connection->is_open());
      // The end is remembered: a later read reports it again instead of waiting out its time, and
      // a send fails.
      EXPECT_EQ(connection->read_message(10ms).kind, Kind::Closed);
      EXPECT_FALSE(connection->send_text("x"));
    }
  }
}

TEST(WebSocketClient, BrokenFramesFailTheReadWithTheirReason) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  // 0x81 starts a whole text frame, here of two bytes that are not UTF-8. 0x83 carries opcode 3,
  // which the protocol reserves. The lengths are given because the second frame contains a zero
  // byte.
  const Case cases[] = {
      {"text frame that is no UTF-8", std::string("\x81\x02\xff\xfe", 4), "utf8"},
      {"unknown opcode", std::string("\x83\x00", 2), "websocket_protocol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait keeps the server from ending the connection at once, so the read fails because of
    // the bytes and not because of a hang-up.
    LoopbackWebSocketServer server({steps({LoopbackWsStep::raw(c.bytes), LoopbackWsStep::wait(500ms)})});
    auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
    ASSERT_TRUE(connection) << connection.error().text;
    const WebSocketRead read = connection->read_message(2s);
    EXPECT_EQ(read.kind, Kind::Failed);
    EXPECT_EQ(read.data, c.reason);
    const auto sent = connection->send_text("x");
    ASSERT_FALSE(sent);
    // After a failed read the connection counts as closed, so the send is turned down with that
    // reason and not with the read's.
    EXPECT_EQ(sent.error(), "closed");
  }
}

TEST(WebSocketClient, WakeEndsAWaitingReadEarly) {
  LoopbackWebSocketServer server({steps({})});
  auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
  ASSERT_TRUE(connection) << connection.error().text;
  const auto started = std::chrono::steady_clock::now();
  // wake_read is called from another thread while this one waits inside read_message; the two must
  // be able to run at the same time.
  std::thread waker([&] {
    std::this_thread::sleep_for(50ms);
    connection->wake_read();
  });
  // A woken read reports TimedOut like one that ran out, so the caller cannot tell them apart by
  // the kind.
  EXPECT_EQ(connection->read_message(5s).kind, Kind::TimedOut);
  waker.join();
  // Two seconds leave room for a slow machine and are still far below the five that the read would
  // have waited.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // The wake is spent: the next read waits its time again.
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(connection->read_message(100ms).kind, Kind::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - again, 100ms);
  connection->close();
}

TEST(WebSocketClient, CloseSendsACloseFrameWithoutStatusCode) {
  LoopbackWebSocketServer server({steps({})});
  auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
  ASSERT_TRUE(connection) << connection.error().text;
  // With a read under way, as the channel's loop always has one.
  EXPECT_EQ(connection->read_message(50ms).kind, Kind::TimedOut);
  connection->close();
  EXPECT_FALSE(connection->is_open());
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
  // The server notes 0 for a close frame that carries no status code.
  EXPECT_EQ(server.received().close_codes, std::vector<unsigned>{0});
}

TEST(WebSocketClient, SentTextsReachTheServerBetweenReads) {
  LoopbackWebSocketServer server({steps({LoopbackWsStep::await_text(), LoopbackWsStep::text("ack")})});
  auto connection = WebSocketConnection::open(loopback(server.port()), quick_options());
  ASSERT_TRUE(connection) << connection.error().text;
  // The short read runs out but stays under way, so the send after it happens with a read pending.
  EXPECT_EQ(connection->read_message(50ms).kind, Kind::TimedOut);
  ASSERT_TRUE(connection->send_text(R"({"type":"ping"})"));
  EXPECT_EQ(connection->read_message(2s).data, "ack");
  ASSERT_TRUE(connection->send_text(R"({"type":"ping"})"));
  connection->close();
  ASSERT_TRUE(server.wait_for_close_frames(1, 2s));
  // The second text is sent right before the close, so finding both shows that closing does not
  // drop a message already sent.
  EXPECT_EQ(server.received().texts, (std::vector<std::string>{R"({"type":"ping"})", R"({"type":"ping"})"}));
}

TEST(WebSocketClient, SendWithAReadUnderWayReturnsOnceWritten) {
  LoopbackWebSocketServer server({steps({})});
  WebSocketOptions options = quick_options();
  // A send that waited for its limit would take three seconds, clearly more than the one second
  // allowed below for three sends together.
  options.write_limit = 3s;
  auto connection = WebSocketConnection::open(loopback(server.port()), options);
  ASSERT_TRUE(connection) << connection.error().text;
  EXPECT_EQ(connection->read_message(20ms).kind, Kind::TimedOut);
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(connection->send_text("chunk"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "the sends waited out their limit";
  connection->close();
}

TEST(WebSocketClient, WssIsTrustedThroughExtraRootsOnly) {
  // One server serves both passes, so its handshake count at the end covers both attempts.
  LoopbackWebSocketServer server({steps({LoopbackWsStep::text("secure")})}, server_tls());
  for (const bool with_root : {true, false}) {
    SCOPED_TRACE(with_root ? "with the test CA" : "without it");
    WebSocketOptions options = quick_options();
    if (with_root) options.extra_roots = {certificate().ca_pem};
    auto connection = WebSocketConnection::open(loopback(server.port(), true), options);
    if (with_root) {
      ASSERT_TRUE(connection) << connection.error().text;
      EXPECT_EQ(connection->read_message(2s).data, "secure");
    } else {
      ASSERT_FALSE(connection);
      // A certificate that is not trusted counts as a network failure; the Request kind is for
      // what is wrong before anything is sent.
      EXPECT_EQ(connection.error().kind, WebSocketFailure::Kind::Network);
      EXPECT_TRUE(connection.error().text.starts_with("TLS 握手失败：")) << connection.error().text;
      expect_no_target(connection.error().text);
    }
  }
  // Only the trusted attempt got as far as the opening handshake.
  EXPECT_EQ(server.handshakes().size(), 1u);
}

TEST(WebSocketClient, CertificateMustNameTheHost) {
  // Trusted, but made out to another host than the one connected to.
  const testdata::TestCertificate elsewhere = testdata::make_certificate_for("sync.example.com", "DNS:sync.example.com");
  LoopbackWebSocketServer server({steps({})}, testdata::LoopbackTls{elsewhere.cert_pem, elsewhere.key_pem});
  WebSocketOptions options = quick_options();
  // The CA is trusted here, so the name is the one thing left that can make the TLS handshake
  // fail.
  options.extra_roots = {elsewhere.ca_pem};
  // An address and a DNS name are both tried, as a certificate lists the two in different kinds of
  // entry.
  for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
    SCOPED_TRACE(host);
    auto connection = WebSocketConnection::open({host, server.port(), std::string(kTarget), true}, options);
    ASSERT_FALSE(connection);
    EXPECT_TRUE(connection.error().text.starts_with("TLS 握手失败：")) << connection.error().text;
  }
  // Both attempts ended in TLS, so the request with the token in its target never reached the
  // server.
  EXPECT_TRUE(server.handshakes().empty());
}

TEST(WebSocketClient, FailuresNameTheStepAndNeverTheTarget) {
  using FKind = WebSocketFailure::Kind;
  // Three peers: one that answers the handshake with 403, one that accepts it without TLS, and a
  // port that refuses connections.
  LoopbackWebSocketServer refusing({LoopbackWsScript{403, {}}});
  LoopbackWebSocketServer plain({steps({})});
  const std::uint16_t closed = testdata::refused_loopback_port();

  struct Attempt {
    std::string name;
    WebSocketAddress address;
    WebSocketOptions options;
    std::string prefix;
    FKind kind;
    std::string stage;
    std::string reason;  // empty: any
  };
  WebSocketOptions bad_header = quick_options();
  // Written out as it is, the line break would end this header and start another one of the
  // value's choosing.
  bad_header.headers.emplace_back("x-tavn-ui-language", "zh\r\nX-Injected: 1");
  WebSocketOptions bad_name = quick_options();
  bad_name.headers.emplace_back("bad name", "v");
  WebSocketAddress bad_target = loopback(plain.port());
  // A space ends the target in an HTTP request line, so the rest would be read as the protocol
  // version.
  bad_target.target = "/api/v1/sync/ws?token=SECRET bad";
  // 111 is ECONNREFUSED on Linux. Names under .invalid are reserved and never resolve, and that
  // failure comes without a system error number.
  const Attempt attempts[] = {
      {"refused port", loopback(closed), quick_options(), "连接 127.0.0.1:" + std::to_string(closed) + " 失败：",
       FKind::Network, "connect", "io_ConnectionRefused os=111"},
      {"unresolvable name", {"no-such-host.invalid", 80, std::string(kTarget), false}, quick_options(),
       "连接 no-such-host.invalid:80 失败：", FKind::Network, "resolve", "io_Other os=none"},
      {"handshake refused", loopback(refusing.port()), quick_options(), "WebSocket 握手失败：", FKind::Network,
       "handshake", "http_403"},
      {"header value with a line break", loopback(plain.port()), bad_header, "构造握手请求失败：", FKind::Request,
       "request", "请求头 x-tavn-ui-language 的值不合法"},
      {"header name with a space", loopback(plain.port()), bad_name, "构造握手请求失败：", FKind::Request, "request",
       "请求头名不合法：bad name"},
      {"target with a space", bad_target, quick_options(), "构造握手请求失败：", FKind::Request, "request",
       "请求路径不合法"},
      {"tls towards a plain server", loopback(plain.port(), true), quick_options(), "TLS 握手失败：", FKind::Network,
       "handshake", ""},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.name);
    auto connection = WebSocketConnection::open(a.address, a.options);
    ASSERT_FALSE(connection);
    EXPECT_TRUE(connection.error().text.starts_with(a.prefix)) << connection.error().text;
    // The text must go on after the prefix, so a message that names the step but gives no cause
    // fails.
    EXPECT_GT(connection.error().text.size(), a.prefix.size()) << "a reason follows";
    EXPECT_EQ(connection.error().kind, a.kind);
    EXPECT_EQ(connection.error().stage, a.stage);
    // Just the TLS case leaves the reason open, and there only the prefix, kind and stage are
    // compared.
    if (!a.reason.empty()) {
      EXPECT_EQ(connection.error().reason, a.reason);
    }
    // Both strings are searched; the attempt with the bad target matters most, as its message is
    // about the very path that holds the token.
    expect_no_target(connection.error().text);
    expect_no_target(connection.error().reason);
  }
  // The requests that could not be built were never sent.
  EXPECT_EQ(refusing.handshakes().size(), 1u);
}

}  // namespace
}  // namespace tavn
