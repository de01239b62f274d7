// SPDX-License-Identifier: Apache-2.0
#include "platform/websocket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <variant>

#include "platform/http_headers.h"
#include "platform/io_error_reason.h"
#include "platform/tls_provider.h"
#include "platform/websocket_failure_reason.h"

namespace tavn {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Runs a websocket client over plain TCP or TLS behind blocking calls: network operations start
// asynchronously on the connection's own io_context, and the calling thread runs that context
// until a flag is set or a deadline passes. Opening goes through resolving, connecting, the TLS
// handshake if wanted and the websocket handshake, and yields a connection only when all succeed.
// A read may outlast the call that started it, so its buffer and result live in Impl for a later
// call to collect. Impl has no lock: apart from wake_read, the calls belong to one thread at a
// time.
constexpr std::string_view kTimedOutText = "超时";

// Our own deadlines have no OS code.
std::string timed_out_reason() { return io_error_reason_without_code("TimedOut"); }

bool is_ip_literal(std::string_view host) {
  boost::system::error_code ec;
  asio::ip::make_address(std::string(host), ec);
  return !ec;
}

// A space or line break would end the target early in the request line, so bytes up to 0x20 and
// 0x7F are refused. Bytes from 0x80 up pass; an empty target fails for want of the slash.
bool target_ok(std::string_view target) {
  if (!target.starts_with('/')) return false;
  for (const char c : target) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Why the handshake request cannot be built; nothing when it can. Never quotes the target.
std::optional<std::string> request_fault(const WebSocketAddress& address, const WebSocketOptions& options) {
  if (!target_ok(address.target)) return "请求路径不合法";
  for (const auto& [name, value] : options.headers) {
    // A refused name is quoted only when it would at least pass as a header value; otherwise "?"
    // stands for it.
    if (!valid_header_name(name)) return fmt::format("请求头名不合法：{}", valid_header_value(name) ? name : "?");
    if (!valid_header_value(value)) return fmt::format("请求头 {} 的值不合法", name);
  }
  return std::nullopt;
}

}  // namespace

// Accepts IP literals and DNS names: at most 253 characters, not counting one optional final dot,
// in labels of 1 to 63 ASCII letters, digits, hyphens or underscores. An internationalised name
// passes only in its "xn--" form.
bool valid_tls_server_name(std::string_view host) {
  if (is_ip_literal(host)) return true;
  if (host.ends_with('.')) host.remove_suffix(1);
  if (host.empty() || host.size() > 253) return false;
  std::size_t label = 0;
  for (const char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    // isalnum follows the C locale and might accept bytes from 0x80 up, so those are refused
    // separately.
    if (!(std::isalnum(u) || c == '-' || c == '_') || u >= 0x80) return false;
    if (++label > 63) return false;
  }
  // Still 0 when a dot remains at the end after one was removed, as in "a..".
  return label > 0;
}

// A colon in the host marks an IPv6 address, which needs brackets to set it apart from the port:
// "::1" with port 8443 gives "[::1]:8443". The scheme's default port is left out even when
// with_port is set.
std::string websocket_host_header(std::string_view host, std::uint16_t port, bool tls, bool with_port) {
  const bool v6 = host.find(':') != std::string_view::npos;
  std::string text = v6 ? fmt::format("[{}]", host) : std::string(host);
  if (with_port && port != (tls ? 443 : 80)) text += fmt::format(":{}", port);
  return text;
}

// What the handlers point into, kept behind a unique_ptr so that its address stays the same when
// the connection object moves. Members are destroyed in reverse order, so io must stay declared
// before the stream that uses it.
struct WebSocketConnection::Impl {
  asio::io_context io;
  std::optional<ssl::context> tls;
  std::variant<std::monostate, PlainStream, SecureStream> stream;
  // True from the TCP connection on, before the handshakes; cleared by drop and by a read that
  // ends in closure or error.
  bool open = false;
  std::chrono::milliseconds write_limit{0};
  std::chrono::milliseconds close_limit{0};

  // The read under way, kept across calls so that a time-out never loses part of a message.
  beast::flat_buffer buffer;
  // A websocket stream allows one read at a time; this keeps read_message from starting a second.
  bool reading = false;
  std::optional<WebSocketRead> arrived;
  // Set by a wake_read handler on the context's own thread.
  bool woken = false;

  // The write refers to these bytes without copying them, so they are kept here for as long as it
  // runs.
  std::string outgoing;

  // Calls f with the stream, plain or secure; only ever after open made one.
  template <typename F>
  decltype(auto) visit(F&& f) {
    if (auto* plain = std::get_if<PlainStream>(&stream)) return f(*plain);
    return f(std::get<SecureStream>(stream));
  }

  tcp::socket& socket() {
    return visit([](auto& s) -> tcp::socket& { return beast::get_lowest_layer(s).socket(); });
  }

  // Runs the context until done is set or the limit passes; true when done.
  bool run_until(const bool& done, std::chrono::milliseconds limit) { return run_until(done, Clock::now() + limit); }

  // One handler at a time: a read left under way keeps the context busy, so a whole run would
  // last until the deadline even when done came at once.
  bool run_until(const bool& done, Clock::time_point deadline) {
    // done is set by a handler that runs inside this loop, on this thread. Other handlers may run
    // first, so the flag is tested again after each one.
    while (!done) {
      const auto now = Clock::now();
      if (now >= deadline) return false;
      // A context that ran out of work counts as stopped, and run_one_for would return at once
      // without this.
      io.restart();
      io.run_one_for(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now));
    }
    return true;
  }

  // Closes the socket and lets every operation under way finish with its error.
  void drop() {
    if (std::holds_alternative<std::monostate>(stream)) return;
    boost::system::error_code ignored;
    socket().close(ignored);
    open = false;
    io.restart();
    // Handlers of the cancelled operations refer to this object and to locals of the calling
    // method, so they get their turn here while those still exist. The run ends as soon as no work
    // is left, after about 200 ms at the latest.
    io.run_for(std::chrono::milliseconds(200));
  }

  // Returns with the read still under way. Its handler stores the outcome in arrived during
  // whichever call is then running the context, be it read_message or send_text.
  void start_read() {
    reading = true;
    visit([this](auto& s) {
      s.async_read(buffer, [this, &s](const boost::system::error_code& ec, std::size_t) {
        reading = false;
        WebSocketRead read;
        if (!ec) {
          read.kind = s.got_text() ? WebSocketRead::Kind::Text : WebSocketRead::Kind::Binary;
          read.data = beast::buffers_to_string(buffer.data());
          // async_read appends to the buffer, so it is emptied or the next message would begin
          // with this one.
          buffer.consume(buffer.size());
        } else if (ec == websocket::error::closed || ec == asio::error::eof || ec == ssl::error::stream_truncated) {
          // A close frame, the end of the TCP stream and a TLS stream cut short are all told as
          // Closed; other errors become Failed with a reason.
          read.kind = WebSocketRead::Kind::Closed;
          open = false;
        } else {
          read.kind = WebSocketRead::Kind::Failed;
          read.data = websocket_failure_reason(ec);
          open = false;
        }
        arrived = std::move(read);
      });
    });
  }
};

WebSocketConnection::WebSocketConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSocketConnection::WebSocketConnection(WebSocketConnection&&) noexcept = default;
// The old connection is dropped before its Impl is freed, so that its pending handlers run while
// the memory they use still exists.
WebSocketConnection& WebSocketConnection::operator=(WebSocketConnection&& other) noexcept {
  if (this != &other) {
    if (impl_) impl_->drop();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

// Without an earlier close, the connection ends here with no close frame sent. A moved-from object
// has no Impl and nothing to drop.
WebSocketConnection::~WebSocketConnection() {
  if (impl_) impl_->drop();
}

bool WebSocketConnection::is_open() const { return impl_ && impl_->open; }

namespace {

using Kind = WebSocketFailure::Kind;

std::unexpected<WebSocketFailure> network_failure(std::string text, std::string_view stage, std::string reason) {
  return std::unexpected(WebSocketFailure{Kind::Network, std::move(text), std::string(stage), std::move(reason)});
}

std::unexpected<WebSocketFailure> request_failure(std::string text, std::string_view stage, std::string reason) {
  return std::unexpected(WebSocketFailure{Kind::Request, std::move(text), std::string(stage), std::move(reason)});
}

// The protocol's headers first, in the order the speech server reads them, then the caller's.
// Beast's own key is kept: it checks the server's accept value against it.
void order_handshake_headers(websocket::request_type& request, const std::string& host_header,
                             const WebSocketOptions& options) {
  // Copied before the loop below erases the field it is read from.
  const std::string key(request[beast::http::field::sec_websocket_key]);
  // New fields are added at the end, so erasing these first makes the order that of the inserts
  // below and leaves none of them double. User-Agent is not put back: one is sent only if the
  // caller's headers hold it.
  for (const auto field : {beast::http::field::host, beast::http::field::connection, beast::http::field::upgrade,
                           beast::http::field::sec_websocket_version, beast::http::field::sec_websocket_key,
                           beast::http::field::user_agent}) {
    request.erase(field);
  }
  request.insert("Host", host_header);
  request.insert("Connection", "Upgrade");
  request.insert("Upgrade", "websocket");
  request.insert("Sec-WebSocket-Version", "13");
  request.insert("Sec-WebSocket-Key", key);
  for (const auto& [name, value] : options.headers) request.insert(name, value);
}

}  // namespace

std::expected<WebSocketConnection, WebSocketFailure> WebSocketConnection::open(const WebSocketAddress& address,
                                                                               const WebSocketOptions& options) {
  auto impl = std::make_unique<Impl>();
  Impl& c = *impl;
  c.write_limit = options.write_limit;
  c.close_limit = options.close_limit;
  const auto connect_failure = [&](std::string_view stage, std::string reason, std::string_view told) {
    return network_failure(fmt::format("连接 {}:{} 失败：{}", address.host, address.port, told), stage, std::move(reason));
  };

  if (address.tls) {
    install_tls_provider();
    try {
      ssl::context& context = c.tls.emplace(ssl::context::tls_client);
      boost::system::error_code ignored;
      // A failure to load the system's roots is not fatal here: the extra roots still count, and
      // with no matching root at all the handshake fails.
      context.set_default_verify_paths(ignored);
      // Text that is no certificate adds nothing; the checks themselves are never loosened.
      for (const std::string& pem : options.extra_roots) context.add_certificate_authority(asio::buffer(pem), ignored);
      // OpenSSL keeps errors in a queue per thread; what a refused root left there could be taken
      // for the error of a later TLS call.
      ERR_clear_error();
      context.set_verify_mode(ssl::verify_peer);
      c.stream.emplace<SecureStream>(c.io, context);
    } catch (const boost::system::system_error& refused) {
      ERR_clear_error();
      return network_failure(fmt::format("TLS 配置失败：{}", refused.code().message()), "tls_config", "invalid_config");
    }
  } else {
    c.stream.emplace<PlainStream>(c.io);
  }

  // Name resolution and the connection share one deadline.
  const auto connect_deadline = Clock::now() + options.connect_limit;
  tcp::resolver resolver(c.io);
  tcp::resolver::results_type endpoints;
  boost::system::error_code ec;
  bool done = false;
  resolver.async_resolve(address.host, std::to_string(address.port),
                         [&](const boost::system::error_code& e, tcp::resolver::results_type results) {
                           ec = e;
                           endpoints = std::move(results);
                           done = true;
                         });
  if (!c.run_until(done, connect_deadline)) {
    resolver.cancel();
    c.drop();
    return connect_failure("resolve", timed_out_reason(), kTimedOutText);
  }
  if (ec) return connect_failure("resolve", websocket_failure_reason(ec), ec.message());
  if (endpoints.empty()) return connect_failure("connect", io_error_reason_without_code("AddrNotAvailable"), "no address");

  // The addresses in order; the failure of the last one is the one told.
  done = false;
  asio::async_connect(c.socket(), endpoints, [&](const boost::system::error_code& e, const tcp::endpoint&) {
    ec = e;
    done = true;
  });
  if (!c.run_until(done, connect_deadline)) {
    c.drop();
    return connect_failure("connect", timed_out_reason(), kTimedOutText);
  }
  if (ec) {
    c.drop();
    return connect_failure("connect", websocket_failure_reason(ec), ec.message());
  }
  // The messages are small and want no waiting for acknowledgements; without it they still work.
  boost::system::error_code ignored;
  c.socket().set_option(tcp::no_delay(true), ignored);
  c.open = true;

  // The TLS handshake and the opening handshake share the next deadline.
  const auto handshake_deadline = Clock::now() + options.connect_limit;
  if (auto* secure = std::get_if<SecureStream>(&c.stream)) {
    const auto bad_host = [&] {
      c.drop();
      return request_failure(fmt::format("主机名不合法：{}", address.host), "server_name", address.host);
    };
    if (!valid_tls_server_name(address.host)) return bad_host();
    auto& tls_stream = secure->next_layer();
    // An IP literal is never sent as server name; the certificate is still checked against it.
    if (!is_ip_literal(address.host) && SSL_set_tlsext_host_name(tls_stream.native_handle(), address.host.c_str()) != 1) {
      ERR_clear_error();
      return bad_host();
    }
    // verify_peer checks only that the chain leads to a known root; this callback also ties the
    // certificate to the host asked for. It must be set before the handshake starts.
    tls_stream.set_verify_callback(ssl::host_name_verification(address.host));
    done = false;
    tls_stream.async_handshake(ssl::stream_base::client, [&](const boost::system::error_code& e) {
      ec = e;
      done = true;
    });
    if (!c.run_until(done, handshake_deadline)) {
      c.drop();
      return network_failure(fmt::format("TLS 握手失败：{}", kTimedOutText), "handshake", timed_out_reason());
    }
    if (ec) {
      c.drop();
      return network_failure(fmt::format("TLS 握手失败：{}", ec.message()), "handshake", websocket_failure_reason(ec));
    }
  }

  // Checked before the websocket handshake starts, so a faulty request is never sent; the
  // connection made by then is dropped.
  if (const auto fault = request_fault(address, options)) {
    c.drop();
    return request_failure(fmt::format("构造握手请求失败：{}", *fault), "request", *fault);
  }
  const std::string host_header = websocket_host_header(address.host, address.port, address.tls, options.host_with_port);
  websocket::response_type response;
  done = false;
  c.visit([&](auto& s) {
    // The decorator runs while async_handshake builds the request, within this call, so its
    // references to options and host_header still hold.
    s.set_option(websocket::stream_base::decorator(
        [&options, &host_header](websocket::request_type& request) { order_handshake_headers(request, host_header, options); }));
    s.async_handshake(response, host_header, address.target, [&](const boost::system::error_code& e) {
      ec = e;
      done = true;
    });
  });
  if (!c.run_until(done, handshake_deadline)) {
    c.drop();
    return network_failure(fmt::format("WebSocket 握手失败：{}", kTimedOutText), "handshake", timed_out_reason());
  }
  if (ec) {
    c.drop();
    // The HTTP status is passed on only when the server answered but declined the upgrade, for
    // example 403; for other errors it is 0.
    return network_failure(fmt::format("WebSocket 握手失败：{}", ec.message()), "handshake",
                           websocket_failure_reason(ec, ec == websocket::error::upgrade_declined ? response.result_int() : 0));
  }
  // Reads and writes have no time limit of their own below: the calls bound them.
  c.visit([](auto& s) { beast::get_lowest_layer(s).expires_never(); });
  return WebSocketConnection(std::move(impl));
}

// A message that has already arrived is returned at once, even if the connection has closed since.
// Otherwise this waits for the read under way or starts one. TimedOut stands for both a passed
// deadline and a wake_read, and leaves the read running for the next call.
WebSocketRead WebSocketConnection::read_message(std::chrono::milliseconds timeout) {
  Impl& c = *impl_;
  if (!c.arrived) {
    // A failed read is told once as Failed; later calls end here with Closed.
    if (!c.open) return WebSocketRead{WebSocketRead::Kind::Closed, {}};
    if (!c.reading) c.start_read();
    const auto deadline = Clock::now() + timeout;
    while (!c.arrived && !c.woken) {
      const auto now = Clock::now();
      if (now >= deadline) return WebSocketRead{WebSocketRead::Kind::TimedOut, {}};
      c.io.restart();
      c.io.run_one_for(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now));
    }
    if (!c.arrived) {
      // Used up here, so one wake ends one wait. A wake posted before the wait began is not lost:
      // it ends the next wait that brings no message.
      c.woken = false;
      return WebSocketRead{WebSocketRead::Kind::TimedOut, {}};
    }
  }
  WebSocketRead read = std::move(*c.arrived);
  c.arrived.reset();
  return read;
}

// Meant for another thread while read_message waits: post may be called from any thread, and the
// flag itself is set by the thread running the context, so it needs no lock. The connection must
// not be moved or destroyed during this call.
void WebSocketConnection::wake_read() {
  Impl* c = impl_.get();
  if (c == nullptr) return;
  asio::post(c->io, [c] { c->woken = true; });
}

// Blocks until the text is written or write_limit passes. An error or a time-out drops the
// connection, since a frame may have gone out in part and nothing could follow it; later sends
// then return "closed".
std::expected<void, std::string> WebSocketConnection::send_text(std::string_view text) {
  Impl& c = *impl_;
  if (!c.open) return std::unexpected(std::string("closed"));
  c.outgoing.assign(text);
  boost::system::error_code ec;
  bool done = false;
  c.visit([&](auto& s) {
    s.text(true);
    s.async_write(asio::buffer(c.outgoing), [&](const boost::system::error_code& e, std::size_t) {
      ec = e;
      done = true;
    });
  });
  // A read under way may finish meanwhile; what it brought waits for the next read_message.
  if (!c.run_until(done, c.write_limit)) {
    c.drop();
    return std::unexpected(timed_out_reason());
  }
  if (ec) {
    c.drop();
    return std::unexpected(websocket_failure_reason(ec));
  }
  return {};
}

// Sends the close frame and waits up to close_limit for the peer's answer. The outcome is not
// looked at, because drop closes the socket either way. On a connection no longer open this does
// nothing, so a second call is harmless.
void WebSocketConnection::close() {
  if (!impl_ || !impl_->open) return;
  Impl& c = *impl_;
  bool done = false;
  c.visit([&](auto& s) {
    // An empty reason: the close frame carries no status code.
    s.async_close(websocket::close_reason{}, [&](const boost::system::error_code&) { done = true; });
  });
  c.run_until(done, c.close_limit);
  c.drop();
}

}  // namespace tavn
