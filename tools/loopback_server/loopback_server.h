// SPDX-License-Identifier: Apache-2.0
#pragma once
// An HTTP server on 127.0.0.1 for tests of the network code: it answers every request with what
// its script says and keeps every request it was sent. Only the loopback address is ever bound.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn::testdata {

using LoopbackHeaders = std::vector<std::pair<std::string, std::string>>;

struct LoopbackRequest {
  std::string method;
  std::string target;  // the path and query as sent
  LoopbackHeaders headers;
  std::string body;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct LoopbackReply {
  LoopbackReply() = default;
  LoopbackReply(unsigned status_code, std::string text, LoopbackHeaders extra = {})
      : status(status_code), body(std::move(text)), headers(std::move(extra)) {}
  // A reply that is none: the connection is closed unanswered.
  static LoopbackReply hang_up_reply() {
    LoopbackReply reply;
    reply.hang_up = true;
    return reply;
  }
  // The status line and headers announce the body, then the connection is closed.
  static LoopbackReply hang_up_after_headers_reply(unsigned status_code, std::string text) {
    LoopbackReply reply(status_code, std::move(text));
    reply.cut_after = 0;
    return reply;
  }
  // No answer until the server stops.
  static LoopbackReply silent_reply() {
    LoopbackReply reply;
    reply.delay = std::chrono::hours(1);
    return reply;
  }
  // The body in pieces of piece_bytes with a pause before each one after the first.
  static LoopbackReply slow_reply(std::string text, std::size_t piece_bytes, std::chrono::milliseconds between) {
    LoopbackReply reply(200, std::move(text));
    reply.piece_size = piece_bytes;
    reply.piece_pause = between;
    return reply;
  }

  unsigned status = 200;
  std::string body;
  // Set after Content-Length, so a script may announce another length.
  LoopbackHeaders headers;
  // Close the connection without answering.
  bool hang_up = false;
  // A wait before the status line; the server stopping ends it and closes the connection.
  std::chrono::milliseconds delay{0};
  // The body goes in pieces of this many bytes (0: at once) with piece_pause before every piece
  // but the first; the server stopping ends a pause and closes the connection.
  std::size_t piece_size = 0;
  std::chrono::milliseconds piece_pause{0};
  // Only this many bytes of the body are sent, under a Content-Length of all of it; then the
  // connection is closed.
  std::optional<std::size_t> cut_after;
  // No Content-Length: the body ends when the connection is closed after it.
  bool close_delimited = false;
};

// Called on the server's threads, one request at a time.
using LoopbackScript = std::function<LoopbackReply(const LoopbackRequest&)>;

// The replies in order, the last one again for every request after them.
LoopbackScript replies_in_order(std::vector<LoopbackReply> replies);

// A redirect to location.
LoopbackReply redirect_reply(std::string location, unsigned status = 302);

// content from the offset of the request's "Range: bytes=N-": 206 with Content-Range, 416 when N
// is at or past the end; 200 with all of it when the request has no such range.
LoopbackReply range_reply(const LoopbackRequest& request, std::string_view content);

// The certificate chain and key of a server that speaks HTTPS, both PEM.
struct LoopbackTls {
  std::string cert_pem;
  std::string key_pem;
};

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(LoopbackScript script);
  // Speaks HTTPS with that certificate.
  LoopbackHttpServer(LoopbackScript script, LoopbackTls tls);
  // On that port (0: any free one), HTTPS when tls is given; throws boost::system::system_error
  // when the port cannot be bound.
  LoopbackHttpServer(LoopbackScript script, std::optional<LoopbackTls> tls, std::uint16_t port);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>", or https for a TLS server
  std::string base_url() const;
  std::vector<LoopbackRequest> requests() const;
  // The connections accepted so far: a client reusing its connections opens fewer than it sends.
  std::size_t accepted_connections() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavn::testdata
