// SPDX-License-Identifier: Apache-2.0
#pragma once
// A WebSocket client connection (Boost.Beast over Asio, TLS through OpenSSL) for the sync notices
// and the voice input's speech stream. Everything runs on the calling thread: each connection has
// an io_context of its own, driven only inside its calls. No text the client gives ever holds the
// target, whose query may carry a token.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn {

struct WebSocketAddress {
  std::string host;  // a name or an IP literal, IPv6 without brackets
  std::uint16_t port = 0;
  std::string target;  // the path and query, beginning with "/"
  bool tls = false;    // wss
};

struct WebSocketOptions {
  // Sent in the opening handshake in this order after the protocol's own, which go first as
  // Host, Connection, Upgrade, Sec-WebSocket-Version, Sec-WebSocket-Key (for example
  // x-tavn-ui-language, then the speech stream's Authorization). Nothing else is ever sent: no
  // User-Agent.
  std::vector<std::pair<std::string, std::string>> headers;
  // Whether the Host header names a port that is not the scheme's default; the speech stream's
  // server wants the bare host name.
  bool host_with_port = true;
  // PEM certificate authorities trusted besides the system's.
  std::vector<std::string> extra_roots;
  // Once for the name resolution and the connection over all addresses together, once more for
  // the TLS handshake and the opening handshake together.
  std::chrono::milliseconds connect_limit{8'000};
  // For one message to be written, and for the peer's answer to our close frame.
  std::chrono::milliseconds write_limit{8'000};
  std::chrono::milliseconds close_limit{1'000};
};

struct WebSocketFailure {
  // Request: the host is no server name, or the handshake request cannot be built (the caller's
  // fault, not the network's). Network: everything else.
  enum class Kind { Network, Request };
  Kind kind = Kind::Network;
  // "连接 {host}:{port} 失败：…", "主机名不合法：…", "TLS 握手失败：…", "构造握手请求失败：…",
  // "WebSocket 握手失败：…", "TLS 配置失败：…".
  std::string text;
  // Network: the step that failed, "resolve", "connect", "tls_config" or "handshake" (TLS or
  // WebSocket). Request: "server_name" or "request".
  std::string stage{};
  // Network: the transport's reason as websocket_failure_reason words it. Request: what is wrong
  // ("请求路径不合法", "请求头 … 的值不合法", …), or the host that is no server name.
  std::string reason{};
};

// What one read brings.
struct WebSocketRead {
  // Closed: the peer sent a close frame or ended the connection. Failed: data is the reason as
  // websocket_failure_reason words it.
  enum class Kind { Text, Binary, TimedOut, Closed, Failed };
  Kind kind = Kind::TimedOut;
  std::string data;  // the message, or the reason of a failure
};

class WebSocketConnection {
 public:
  // Resolves the host, tries its addresses in order, switches off the delay of small packets,
  // starts TLS for wss (the host as server name and as the name the certificate must carry) and
  // sends the opening handshake.
  static std::expected<WebSocketConnection, WebSocketFailure> open(const WebSocketAddress& address,
                                                                   const WebSocketOptions& options);

  WebSocketConnection(WebSocketConnection&&) noexcept;
  WebSocketConnection& operator=(WebSocketConnection&&) noexcept;
  // Drops the connection without a close frame.
  ~WebSocketConnection();

  // The next text or binary message, waiting at most timeout. Pings are answered and never
  // returned. A read cut off by the time-out stays under way: a message that was half received
  // comes whole from a later call. After Closed or Failed every call returns Closed. A wake_read
  // from another thread ends the wait early as a time-out (a later read when none waits).
  WebSocketRead read_message(std::chrono::milliseconds timeout);

  // Safe from any thread while the connection lives: the read waiting now, or the next one,
  // returns TimedOut at once.
  void wake_read();

  // One text message. A failure leaves the connection closed; the error is the reason as
  // websocket_failure_reason words it ("closed" when the connection was closed already,
  // "io_TimedOut os=none" past the write limit).
  std::expected<void, std::string> send_text(std::string_view text);

  // Sends a close frame without a status code, waits a moment for the peer's answer and closes
  // the socket. Nothing when already closed.
  void close();

  bool is_open() const;

 private:
  struct Impl;
  explicit WebSocketConnection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A host TLS may name as server: an IP literal, or dot-separated labels of ASCII letters, digits,
// "-" and "_", none empty or above 63 bytes, 253 bytes at most in all (a trailing dot allowed).
bool valid_tls_server_name(std::string_view host);

// The Host header's value: the host (an IPv6 literal in brackets), and ":port" unless the port
// is the scheme's default (443 with tls, 80 without) or with_port is false.
std::string websocket_host_header(std::string_view host, std::uint16_t port, bool tls, bool with_port = true);

}  // namespace tavn
