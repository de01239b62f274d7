// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/websocket_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace tavn::testdata {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// Runs scripted WebSocket conversations with blocking calls on one accept thread and one worker
// thread per connection. accept_loop picks the script, serve_connection sets up the stream with or
// without TLS, serve handles the upgrade, and run_step and read_one carry out the steps and record
// what arrives. The records, the script counter and the list of open sockets are shared under one
// mutex, and a condition variable announces new input and the stop. The destructor has to unblock
// every thread before it joins them.
std::optional<std::string> LoopbackWsHandshake::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        })) {
      return value;
    }
  }
  return std::nullopt;
}

struct LoopbackWebSocketServer::State {
  std::vector<LoopbackWsScript> scripts;
  std::optional<ssl::context> tls;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  mutable std::condition_variable changed;  // the server stopping, or something received
  std::size_t connections_seen = 0;
  std::vector<LoopbackWsHandshake> handshakes;
  LoopbackWsReceived received;
  std::vector<std::chrono::steady_clock::time_point> texts_sent_at;
  std::list<tcp::socket*> sockets;  // guarded by mutex; shut down at stop
  std::list<std::thread> workers;
  std::thread acceptor_thread;

  // True after the full pause, false as soon as the server is stopping. Input noted on other
  // connections also wakes it, but the predicate is still false then, so the pause goes on.
  bool wait(std::chrono::milliseconds how_long) {
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, how_long, [this] { return stopping.load(); });
  }

  // Applies the change under the lock and notifies after releasing it, so a woken waiter does not
  // block on the mutex at once.
  void note(auto&& change) {
    {
      std::lock_guard lock(mutex);
      change(received);
    }
    changed.notify_all();
  }

  // One message of the client, kept; false when the connection is over. A text is also left in
  // last_text when asked for.
  template <typename Ws>
  bool read_one(Ws& ws, beast::flat_buffer& buffer, bool& was_text, std::string* last_text = nullptr) {
    boost::system::error_code ec;
    ws.read(buffer, ec);
    // Only a close frame from the client is counted. A reset, an end of stream or the shutdown at
    // stop takes the plain error return below and leaves no close code.
    if (ec == websocket::error::closed) {
      const unsigned code = ws.reason().code;
      note([code](LoopbackWsReceived& r) {
        ++r.close_frames;
        r.close_codes.push_back(code);
      });
      return false;
    }
    if (ec) return false;
    was_text = ws.got_text();
    std::string message = beast::buffers_to_string(buffer.data());
    // Each read appends to the buffer, so without this the next message would begin with this
    // one's bytes.
    buffer.consume(buffer.size());
    // Copied before note, which moves the message away.
    if (last_text != nullptr && was_text) *last_text = message;
    note([&](LoopbackWsReceived& r) {
      if (was_text) {
        r.texts.push_back(std::move(message));
      } else {
        ++r.binaries;
      }
    });
    return true;
  }

  // Runs one step; false when the connection is over.
  template <typename Ws>
  bool run_step(Ws& ws, const LoopbackWsStep& step, beast::flat_buffer& buffer) {
    using Kind = LoopbackWsStep::Kind;
    boost::system::error_code ec;
    switch (step.kind) {
      case Kind::Text:
      case Kind::Binary:
        if (step.kind == Kind::Text) {
          // Stamped before the write, so the time is not later than the client's receipt. Only
          // Text steps are stamped, not SplitText, Raw or the replies of AnswerEach.
          std::lock_guard lock(mutex);
          texts_sent_at.push_back(std::chrono::steady_clock::now());
        }
        // The setting stays on the stream until changed, so each message sets it anew; a Text
        // after a Binary would otherwise go out as binary.
        ws.text(step.kind == Kind::Text);
        ws.write(asio::buffer(step.data), ec);
        return !ec;
      // Returns once the ping is written. The pong is counted only when a later step, or the final
      // loop in serve, reads from the stream.
      case Kind::Ping: ws.ping({}, ec); return !ec;
      case Kind::SplitText: {
        // A server's frames are unmasked: the final-text header, then a 7-bit length.
        std::string frame{'\x81', static_cast<char>(step.data.size())};
        // For "hello" the frame is 0x81, 0x05 and five letters, 7 bytes in all; a split of 3 sends
        // the header and "h" first, then "ello". The one-byte length holds for messages of up to
        // 125 bytes.
        frame += step.data;
        // A split beyond the frame's end is cut to its size, which leaves nothing for the second
        // write.
        const std::size_t first = std::min(step.split, frame.size());
        asio::write(ws.next_layer(), asio::buffer(frame.data(), first), ec);
        if (ec || !wait(step.pause)) return false;
        asio::write(ws.next_layer(), asio::buffer(frame.data() + first, frame.size() - first), ec);
        return !ec;
      }
      case Kind::Raw: asio::write(ws.next_layer(), asio::buffer(step.data), ec); return !ec;
      case Kind::Pause: return wait(step.pause);
      case Kind::AwaitText: {
        bool was_text = false;
        // Binary messages that arrive meanwhile are recorded and passed over.
        while (read_one(ws, buffer, was_text)) {
          if (was_text) return true;
        }
        return false;
      }
      case Kind::AwaitTextContaining: {
        bool was_text = false;
        std::string text;
        while (read_one(ws, buffer, was_text, &text)) {
          if (was_text && text.find(step.data) != std::string::npos) return true;
        }
        return false;
      }
      // Leaves only by returning false, when the client closes or a read or write fails, so steps
      // placed after it in a script do not run.
      case Kind::AnswerEach: {
        bool was_text = false;
        std::string text;
        while (read_one(ws, buffer, was_text, &text)) {
          if (!was_text || text.find(step.data) == std::string::npos) continue;
          ws.text(true);
          ws.write(asio::buffer(step.reply), ec);
          if (ec) return false;
        }
        return false;
      }
      // False ends the script and also skips the final read loop in serve. The client's answering
      // close frame is consumed inside close, not by read_one, so it does not add to close_frames.
      case Kind::Close: ws.close(websocket::close_reason{}, ec); return false;
      case Kind::HangUp: return false;
    }
    return false;
  }

  template <typename Ws>
  void serve(Ws& ws, const LoopbackWsScript& script) {
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    boost::system::error_code ec;
    // The request is read here and not by accept, so that its target and headers can be recorded
    // and the upgrade refused.
    http::read(ws.next_layer(), buffer, request, ec);
    if (ec) return;
    LoopbackWsHandshake seen{std::string(request.target()), {}};
    for (const auto& field : request) seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    {
      // Recorded before the refusal check, so refused handshakes are listed too.
      std::lock_guard lock(mutex);
      handshakes.push_back(std::move(seen));
    }
    if (script.refuse_status != 0) {
      http::response<http::string_body> refusal{static_cast<http::status>(script.refuse_status), request.version()};
      refusal.body() = "refused";
      // Has to follow the body, since it sets Content-Length from it: 7 for "refused".
      refusal.prepare_payload();
      refusal.keep_alive(false);
      http::write(ws.next_layer(), refusal, ec);
      return;
    }
    // Beast calls this from within reads, on the worker's thread, and answers pings itself; the
    // callback only counts.
    ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::ping) note([](LoopbackWsReceived& r) { ++r.pings; });
      if (kind == websocket::frame_type::pong) note([](LoopbackWsReceived& r) { ++r.pongs; });
    });
    ws.accept(request, ec);
    if (ec) return;
    for (const LoopbackWsStep& step : script.steps) {
      if (!run_step(ws, step, buffer)) return;
    }
    bool was_text = false;
    // Keeps reading so that messages sent after the last step, and the closing frame, are still
    // recorded.
    while (read_one(ws, buffer, was_text)) {
    }
  }

  void serve_connection(tcp::socket socket, const LoopbackWsScript& script) {
    boost::system::error_code ec;
    if (!tls) {
      websocket::stream<tcp::socket> ws(std::move(socket));
      // The list holds the address of the socket inside ws, so it is entered only after the move
      // and removed before ws is destroyed.
      enlist(&beast::get_lowest_layer(ws));
      serve(ws, script);
      beast::get_lowest_layer(ws).shutdown(tcp::socket::shutdown_both, ec);
      delist(&beast::get_lowest_layer(ws));
      return;
    }
    websocket::stream<ssl::stream<tcp::socket>> ws(std::move(socket), *tls);
    enlist(&beast::get_lowest_layer(ws));
    // The socket is already enlisted, so a stop can also end a handshake the client never
    // finishes.
    ws.next_layer().handshake(ssl::stream_base::server, ec);
    if (!ec) serve(ws, script);
    beast::get_lowest_layer(ws).shutdown(tcp::socket::shutdown_both, ec);
    delist(&beast::get_lowest_layer(ws));
  }

  void enlist(tcp::socket* socket) {
    std::lock_guard lock(mutex);
    sockets.push_back(socket);
    // The destructor sets stopping and walks the list under this same mutex. A socket therefore is
    // either in the list by then or finds stopping set here; none is left blocking its worker.
    if (stopping.load()) {
      boost::system::error_code ignored;
      socket->shutdown(tcp::socket::shutdown_both, ignored);
    }
  }

  void delist(tcp::socket* socket) {
    std::lock_guard lock(mutex);
    sockets.remove(socket);
  }

  void accept_loop() {
    for (;;) {
      tcp::socket socket(io);
      boost::system::error_code ec;
      acceptor.accept(socket, ec);
      // Checked before the error and before a worker is started, so the destructor's own
      // connection is dropped and uses up no script.
      if (stopping.load()) return;
      if (ec) continue;
      boost::system::error_code ignored;
      // Without this the system could hold back a small write until earlier data is acknowledged,
      // and blur the timing of split frames.
      socket.set_option(tcp::no_delay(true), ignored);
      std::lock_guard lock(mutex);
      // With two scripts, connections 0, 1 and 2 get scripts 0, 1 and 1. The constructor ensures
      // there is at least one, so size() - 1 does not wrap, and the vector does not change
      // afterwards, so workers may keep the reference.
      const LoopbackWsScript& script = scripts.at(std::min(connections_seen, scripts.size() - 1));
      ++connections_seen;
      workers.emplace_back([this, &script, s = std::move(socket)]() mutable { serve_connection(std::move(s), script); });
    }
  }
};

LoopbackWebSocketServer::LoopbackWebSocketServer(std::vector<LoopbackWsScript> scripts, std::optional<LoopbackTls> tls,
                                                 std::uint16_t port)
    : state_(std::make_unique<State>()) {
  state_->scripts = std::move(scripts);
  // The default script accepts the upgrade and reads until the client closes.
  if (state_->scripts.empty()) state_->scripts.emplace_back();
  if (tls) {
    ssl::context& context = state_->tls.emplace(ssl::context::tls_server);
    context.use_certificate_chain(asio::buffer(tls->cert_pem));
    context.use_private_key(asio::buffer(tls->key_pem), ssl::context::pem);
  }
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), port);
  state_->acceptor.open(loopback.protocol());
  // Has to be set before bind; it lets a fixed port be bound again while old connections on it
  // linger in TIME_WAIT.
  state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  state_->acceptor.bind(loopback);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  // Started last, since the thread uses the scripts, the TLS context and the acceptor without
  // further setup. The port is fixed by now too, which is why port() takes no lock.
  state_->acceptor_thread = std::thread([this] { state_->accept_loop(); });
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
  boost::system::error_code ec;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping.store(true);
    // Ends reads and writes that workers are blocked in; the notification below ends their pauses.
    for (tcp::socket* socket : state_->sockets) socket->shutdown(tcp::socket::shutdown_both, ec);
  }
  state_->changed.notify_all();
  // A connection to itself wakes the blocked accept.
  {
    tcp::socket poke(state_->io);
    poke.connect(tcp::endpoint(asio::ip::address_v4::loopback(), state_->port), ec);
  }
  // Only the accept thread adds to workers, so once it is joined the list can be walked without
  // the lock.
  state_->acceptor_thread.join();
  state_->acceptor.close(ec);
  for (std::thread& worker : state_->workers) worker.join();
}

std::uint16_t LoopbackWebSocketServer::port() const { return state_->port; }

std::vector<LoopbackWsHandshake> LoopbackWebSocketServer::handshakes() const {
  std::lock_guard lock(state_->mutex);
  return state_->handshakes;
}

LoopbackWsReceived LoopbackWebSocketServer::received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::vector<std::chrono::steady_clock::time_point> LoopbackWebSocketServer::texts_sent_at() const {
  std::lock_guard lock(state_->mutex);
  return state_->texts_sent_at;
}

bool LoopbackWebSocketServer::wait_for_close_frames(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(state_->mutex);
  // The count covers all connections since the start, so frames that came before the call count as
  // well.
  return state_->changed.wait_for(lock, limit, [&] { return state_->received.close_frames >= count; });
}

std::uint16_t refused_loopback_port() {
  // A port the system just handed out and that is closed again stays unused for a while.
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  // Read before closing, because a closed acceptor has no local endpoint.
  const std::uint16_t port = acceptor.local_endpoint().port();
  acceptor.close();
  return port;
}

}  // namespace tavn::testdata
