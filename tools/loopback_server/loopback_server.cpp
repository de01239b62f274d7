#include "loopback_server/loopback_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <list>
#include <mutex>
#include <thread>

namespace tavn::testdata {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> LoopbackRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

LoopbackScript replies_in_order(std::vector<LoopbackReply> replies) {
  auto state = std::make_shared<std::pair<std::mutex, std::size_t>>();
  return [state, replies = std::move(replies)](const LoopbackRequest&) {
    std::lock_guard lock(state->first);
    if (replies.empty()) return LoopbackReply(404, "");
    const std::size_t at = std::min(state->second, replies.size() - 1);
    ++state->second;
    return replies[at];
  };
}

struct LoopbackHttpServer::State {
  LoopbackScript script;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::vector<LoopbackRequest> requests;
  std::list<tcp::socket> connections;  // guarded by mutex; closed at stop
  std::list<std::thread> workers;
  std::thread acceptor_thread;

  void serve(tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    boost::system::error_code ec;
    for (;;) {
      http::request<http::string_body> request;
      http::read(socket, buffer, request, ec);
      if (ec) return;
      LoopbackRequest seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
      for (const auto& field : request) seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      {
        std::lock_guard lock(mutex);
        requests.push_back(seen);
      }
      const LoopbackReply reply = script(seen);
      if (reply.hang_up) return;
      http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
      for (const auto& [name, value] : reply.headers) response.set(name, value);
      if (response.find(http::field::content_type) == response.end()) response.set(http::field::content_type, "application/json");
      response.body() = reply.body;
      response.keep_alive(request.keep_alive());
      response.prepare_payload();
      http::write(socket, response, ec);
      if (ec || !request.keep_alive()) return;
    }
  }

  void accept_loop() {
    for (;;) {
      tcp::socket socket(io);
      boost::system::error_code ec;
      acceptor.accept(socket, ec);
      if (stopping.load()) return;
      if (ec) continue;
      std::lock_guard lock(mutex);
      tcp::socket& kept = connections.emplace_back(std::move(socket));
      workers.emplace_back([this, &kept] {
        serve(kept);
        boost::system::error_code ignored;
        kept.shutdown(tcp::socket::shutdown_both, ignored);
      });
    }
  }
};

LoopbackHttpServer::LoopbackHttpServer(LoopbackScript script) : state_(std::make_unique<State>()) {
  state_->script = std::move(script);
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  state_->acceptor.open(loopback.protocol());
  state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  state_->acceptor.bind(loopback);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  state_->acceptor_thread = std::thread([this] { state_->accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  state_->stopping.store(true);
  boost::system::error_code ec;
  // A connection to itself wakes the blocked accept.
  {
    tcp::socket poke(state_->io);
    poke.connect(tcp::endpoint(asio::ip::address_v4::loopback(), state_->port), ec);
  }
  state_->acceptor_thread.join();
  state_->acceptor.close(ec);
  {
    std::lock_guard lock(state_->mutex);
    for (tcp::socket& socket : state_->connections) socket.shutdown(tcp::socket::shutdown_both, ec);
  }
  for (std::thread& worker : state_->workers) worker.join();
}

std::uint16_t LoopbackHttpServer::port() const { return state_->port; }

std::string LoopbackHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

}  // namespace tavn::testdata
