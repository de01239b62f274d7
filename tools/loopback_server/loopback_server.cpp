// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/loopback_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <limits>
#include <list>
#include <mutex>
#include <thread>

namespace tavn::testdata {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// Runs a scripted HTTP or HTTPS server on the loopback address, with one thread that accepts and
// one more for each connection. A connection's thread reads a request, records it, asks the script
// for a reply and writes that reply with the delays, pieces or cuts it calls for. The script runs
// without the server's mutex held, so it can be called from several threads at once. Destruction
// sets the stop flag, wakes every wait, and joins the acceptor before the workers.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Statuses whose answers never carry a body.
bool bodiless(unsigned status) { return status < 200 || status == 204 || status == 304; }

// N of "bytes=N-"; nothing for any other form.
std::optional<std::uint64_t> range_start(std::string_view value) {
  constexpr std::string_view kPrefix = "bytes=";
  if (!value.starts_with(kPrefix) || !value.ends_with('-')) return std::nullopt;
  // The two checks above ensure at least seven characters, so the length cannot wrap. "bytes=5-"
  // leaves 8 - 6 - 1 = 1 digit, "5".
  const std::string_view digits = value.substr(kPrefix.size(), value.size() - kPrefix.size() - 1);
  std::uint64_t start = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
  // Requiring the parse to end at the last digit refuses "bytes=0-5-", and the error covers a
  // number too large for 64 bits. "bytes=-" fails as empty.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return start;
}

}  // namespace

std::optional<std::string> LoopbackRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // When a header is repeated, the first one sent wins.
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

LoopbackScript replies_in_order(std::vector<LoopbackReply> replies) {
  // Held by shared pointer so that copies of the script advance one common position; the mutex
  // could not be copied either.
  auto state = std::make_shared<std::pair<std::mutex, std::size_t>>();
  return [state, replies = std::move(replies)](const LoopbackRequest&) {
    std::lock_guard lock(state->first);
    if (replies.empty()) return LoopbackReply(404, "");
    // The last reply repeats once the list is used up: two replies are given as 0, 1, 1, 1.
    const std::size_t at = std::min(state->second, replies.size() - 1);
    ++state->second;
    return replies[at];
  };
}

LoopbackReply redirect_reply(std::string location, unsigned status) {
  return LoopbackReply(status, "", {{"Location", std::move(location)}});
}

LoopbackReply range_reply(const LoopbackRequest& request, std::string_view content) {
  const std::optional<std::string> asked = request.header("range");
  const std::optional<std::uint64_t> start = asked ? range_start(*asked) : std::nullopt;
  // A missing range and one of an unsupported form are treated alike: the whole content with 200.
  if (!start) return LoopbackReply(200, std::string(content), {{"Content-Type", "application/octet-stream"}});
  const std::string total = std::to_string(content.size());
  if (*start >= content.size()) return LoopbackReply(416, "", {{"Content-Range", "bytes */" + total}});
  // Offset 4 of 10 bytes sends six bytes as "bytes 4-9/10"; the end position is inclusive.
  return LoopbackReply(206, std::string(content.substr(*start)),
                       {{"Content-Type", "application/octet-stream"},
                        {"Content-Range", "bytes " + std::to_string(*start) + "-" +
                                              std::to_string(content.size() - 1) + "/" + total}});
}

// Everything the threads share. The io_context is declared before the acceptor and the sockets
// because they refer to it and must be destroyed first. The threads hold pointers into this
// object, so it has to outlive them all.
struct LoopbackHttpServer::State {
  LoopbackScript script;
  std::optional<ssl::context> tls;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> accepted{0};
  mutable std::mutex mutex;
  std::condition_variable stopped;  // ends the waits of replies
  std::vector<LoopbackRequest> requests;
  // A list, because each worker keeps a reference to its socket, and adding to a list does not
  // move the elements already there.
  std::list<tcp::socket> connections;  // guarded by mutex; closed at stop
  std::list<std::thread> workers;
  std::thread acceptor_thread;

  // Waits for how_long unless the server stops first; true when the whole wait passed.
  bool wait(std::chrono::milliseconds how_long) {
    if (how_long.count() <= 0) return true;
    std::unique_lock lock(mutex);
    // The mutex is released while waiting, so other connections carry on. The predicate makes a
    // wait begun after the stop return false at once.
    return !stopped.wait_for(lock, how_long, [this] { return stopping.load(); });
  }

  // Writes the reply; false when the connection is to be closed after it.
  template <typename Stream>
  bool answer(Stream& stream, const http::request<http::string_body>& request, const LoopbackReply& reply) {
    if (!wait(reply.delay)) return false;
    http::response<http::empty_body> head{static_cast<http::status>(reply.status), request.version()};
    // Set before the script's headers, so a reply may state a different length. A reply with
    // cut_after still announces the full length, which is how the client can tell that the body
    // was cut short. A close-delimited body ends where the connection does.
    if (!bodiless(reply.status) && !reply.close_delimited) head.content_length(reply.body.size());
    for (const auto& [name, value] : reply.headers) head.set(name, value);
    if (head.find(http::field::content_type) == head.end()) head.set(http::field::content_type, "application/json");
    const bool keep = request.keep_alive() && !reply.cut_after && !reply.close_delimited;
    head.keep_alive(keep);
    boost::system::error_code ec;
    http::response_serializer<http::empty_body> serializer{head};
    // Only the head goes through the serializer; the body is written by hand below so that it can
    // be paced or cut.
    http::write_header(stream, serializer, ec);
    if (ec) return false;
    std::string_view body = bodiless(reply.status) || request.method() == http::verb::head
                                ? std::string_view()
                                : std::string_view(reply.body);
    // substr stops at the body's end, so a cut beyond it sends everything, though the connection
    // still closes.
    body = body.substr(0, reply.cut_after.value_or(body.size()));
    for (std::size_t at = 0; at < body.size();) {
      // Pauses fall between pieces only: 10 bytes in pieces of 4 go as 4, 4 and 2 with two pauses.
      if (at > 0 && !wait(reply.piece_pause)) return false;
      const std::size_t n = reply.piece_size == 0 ? body.size() - at : std::min(reply.piece_size, body.size() - at);
      asio::write(stream, asio::buffer(body.data() + at, n), ec);
      if (ec) return false;
      at += n;
    }
    return keep;
  }

  template <typename Stream>
  void serve(Stream& stream) {
    // Outlives the single request, since a read may already hold bytes of the next one.
    boost::beast::flat_buffer buffer;
    boost::system::error_code ec;
    for (;;) {
      // Beast reads at most 1 MiB of a request body unless told otherwise; uploads are larger.
      http::request_parser<http::string_body> parser;
      parser.body_limit(std::numeric_limits<std::uint64_t>::max());
      http::read(stream, buffer, parser, ec);
      if (ec) return;
      http::request<http::string_body> request = parser.release();
      LoopbackRequest seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
      for (const auto& field : request) seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      {
        std::lock_guard lock(mutex);
        // Recorded before the script runs, so requests() also shows those that were hung up on.
        requests.push_back(seen);
      }
      const LoopbackReply reply = script(seen);
      if (reply.hang_up || !answer(stream, request, reply)) return;
    }
  }

  void serve_connection(tcp::socket& socket) {
    if (!tls) {
      serve(socket);
      return;
    }
    // The stream only borrows the socket, which stays in connections where the destructor can shut
    // it down.
    ssl::stream<tcp::socket&> stream(socket, *tls);
    boost::system::error_code ec;
    stream.handshake(ssl::stream_base::server, ec);
    if (!ec) serve(stream);
  }

  void accept_loop() {
    for (;;) {
      tcp::socket socket(io);
      boost::system::error_code ec;
      acceptor.accept(socket, ec);
      // Tested before the error and the count, so the destructor's own wake-up connection is
      // neither counted nor served.
      if (stopping.load()) return;
      if (ec) continue;
      ++accepted;
      // The head and the body go as two writes: without this the body would wait for the
      // client's delayed acknowledgement of the head.
      boost::system::error_code ignored_option;
      socket.set_option(tcp::no_delay(true), ignored_option);
      // Guards connections against the destructor's walk and the waits and records of running
      // workers.
      std::lock_guard lock(mutex);
      tcp::socket& kept = connections.emplace_back(std::move(socket));
      workers.emplace_back([this, &kept] {
        serve_connection(kept);
        boost::system::error_code ignored;
        // Shuts down without closing: the socket object and its thread stay in their lists until
        // the server is destroyed.
        kept.shutdown(tcp::socket::shutdown_both, ignored);
      });
    }
  }

  void start(std::uint16_t wanted_port) {
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), wanted_port);
    acceptor.open(loopback.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(loopback);
    acceptor.listen();
    // Read back after bind, which is when port 0 becomes a real port.
    port = acceptor.local_endpoint().port();
    // Started last, so the thread finds the acceptor listening and the port set.
    acceptor_thread = std::thread([this] { accept_loop(); });
  }
};

LoopbackHttpServer::LoopbackHttpServer(LoopbackScript script) : LoopbackHttpServer(std::move(script), std::nullopt, 0) {}

LoopbackHttpServer::LoopbackHttpServer(LoopbackScript script, LoopbackTls tls)
    : LoopbackHttpServer(std::move(script), std::move(tls), 0) {}

LoopbackHttpServer::LoopbackHttpServer(LoopbackScript script, std::optional<LoopbackTls> tls, std::uint16_t port)
    : state_(std::make_unique<State>()) {
  // The script and the TLS context are in place before start, because the threads read them
  // without a lock.
  state_->script = std::move(script);
  if (tls) {
    ssl::context& context = state_->tls.emplace(ssl::context::tls_server);
    context.use_certificate_chain(asio::buffer(tls->cert_pem));
    context.use_private_key(asio::buffer(tls->key_pem), ssl::context::pem);
  }
  state_->start(port);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // Taken although the flag is atomic: otherwise a waiter could test the flag, miss the
    // notification and sleep out its full time.
    std::lock_guard lock(state_->mutex);
    state_->stopping.store(true);
  }
  state_->stopped.notify_all();
  boost::system::error_code ec;
  // A connection to itself wakes the blocked accept.
  {
    tcp::socket poke(state_->io);
    poke.connect(tcp::endpoint(asio::ip::address_v4::loopback(), state_->port), ec);
  }
  // After this join no connection or worker can be added, and the acceptor is closed with no
  // accept running on it.
  state_->acceptor_thread.join();
  state_->acceptor.close(ec);
  {
    std::lock_guard lock(state_->mutex);
    // Ends reads and writes that are blocked on a client, so that the workers can finish.
    for (tcp::socket& socket : state_->connections) socket.shutdown(tcp::socket::shutdown_both, ec);
  }
  // Joined with the mutex free, since workers take it to record requests and to wait; holding it
  // here would deadlock.
  for (std::thread& worker : state_->workers) worker.join();
}

std::uint16_t LoopbackHttpServer::port() const { return state_->port; }

std::string LoopbackHttpServer::base_url() const {
  return (state_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(state_->port);
}

std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy made under the lock, so the caller can go through it while requests still
  // arrive.
  return state_->requests;
}

// Counts connections, not requests: one kept alive counts once, and one whose TLS handshake fails
// counts too.
std::size_t LoopbackHttpServer::accepted_connections() const { return state_->accepted.load(); }

}  // namespace tavn::testdata
