// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/unanswered_listener.h"

#include <boost/asio/ip/tcp.hpp>

namespace tavn::testdata {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct LoopbackUnansweredListener::State {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

LoopbackUnansweredListener::LoopbackUnansweredListener() : state_(std::make_unique<State>()) {
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  state_->acceptor.open(loopback.protocol());
  state_->acceptor.bind(loopback);
  state_->acceptor.listen();
}

// Defaulted here and not in the header, because unique_ptr can delete State only where its
// definition is visible.
LoopbackUnansweredListener::~LoopbackUnansweredListener() = default;

std::string LoopbackUnansweredListener::base_url() const {
  return "https://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port());
}

}  // namespace tavn::testdata
