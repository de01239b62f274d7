/*
 * Serves a script's replies over HTTP or HTTPS on the loopback address. The calling thread accepts
 * connections for good and gives each one a detached thread, which does the TLS handshake if there
 * is a certificate and then loops over read, script and write until the connection ends. The
 * script is shared by reference among these threads, so it must bear being called from several at
 * once. The on_listening callback runs on the calling thread before the first accept, so a slow
 * callback delays every client.
 */
#include "loopback_server/fake_api_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <thread>

namespace tavn::testdata {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

template <typename Stream>
void answer_requests(Stream& stream, const LoopbackScript& script) {
  // Kept across requests because one read may already take in the start of the next request; a
  // fresh buffer each time would lose those bytes.
  boost::beast::flat_buffer buffer;
  boost::system::error_code ec;
  for (;;) {
    http::request<http::string_body> request;
    http::read(stream, buffer, request, ec);
    if (ec) return;
    LoopbackRequest seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
    for (const auto& field : request) seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    const LoopbackReply reply = script(seen);
    // Nothing is written in this case: the client sees the connection end without a response.
    if (reply.hang_up) return;
    http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
    for (const auto& [name, value] : reply.headers) response.set(name, value);
    // The default applies only when the script's headers, set just before, name no type.
    if (response.find(http::field::content_type) == response.end()) response.set(http::field::content_type, "application/json");
    response.body() = reply.body;
    response.keep_alive(request.keep_alive());
    // Derives Content-Length from the body, so it has to come after the body is assigned.
    response.prepare_payload();
    http::write(stream, response, ec);
    if (ec || !request.keep_alive()) return;
  }
}

std::unique_ptr<ssl::context> tls_context(const TestCertificate& tls) {
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3);
  context->use_certificate_chain(asio::buffer(tls.cert_pem));
  context->use_private_key(asio::buffer(tls.key_pem), ssl::context::pem);
  return context;
}

}  // namespace

void serve_loopback_forever(std::uint16_t port, const TestCertificate* tls, const LoopbackScript& script,
                            const std::function<void(std::uint16_t)>& on_listening) {
  asio::io_context io;
  // One context serves all connections. The threads hold it by reference, which stays valid
  // because this function does not return.
  const std::unique_ptr<ssl::context> context = tls ? tls_context(*tls) : nullptr;
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), port);
  tcp::acceptor acceptor(io);
  acceptor.open(loopback.protocol());
  acceptor.set_option(tcp::acceptor::reuse_address(true));
  acceptor.bind(loopback);
  acceptor.listen();
  // Port 0 is replaced by a real one at bind, so the number is asked of the acceptor, not taken
  // from the argument.
  on_listening(acceptor.local_endpoint().port());
  for (;;) {
    tcp::socket socket(io);
    boost::system::error_code ec;
    acceptor.accept(socket, ec);
    if (ec) continue;
    // The threads live as long as their connection; the process ends them all when it ends.
    std::thread([socket = std::move(socket), &context, &script]() mutable {
      boost::system::error_code ignored;
      if (!context) {
        answer_requests(socket, script);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        return;
      }
      // The stream takes the socket over, so from here on it is used only through the stream.
      ssl::stream<tcp::socket> stream(std::move(socket), *context);
      stream.handshake(ssl::stream_base::server, ignored);
      if (ignored) return;
      answer_requests(stream, script);
      stream.shutdown(ignored);
    }).detach();
  }
}

}  // namespace tavn::testdata
