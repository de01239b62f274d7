// SPDX-License-Identifier: Apache-2.0
#include "platform/websocket_failure_reason.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include <fmt/format.h>

#include "platform/io_error_reason.h"

namespace tavn {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

std::string websocket_failure_reason(const boost::system::error_code& error, unsigned handshake_status) {
  if (error == websocket::error::closed) return "closed";
  // The answer was HTTP but no upgrade: its status says why.
  if (handshake_status != 0 && handshake_status != 101) return fmt::format("http_{}", handshake_status);
  if (error == websocket::error::bad_frame_payload) return "utf8";
  if (error == websocket::condition::protocol_violation || error == websocket::condition::handshake_failed) {
    return "websocket_protocol";
  }
  // The peer stopped in the middle of its answer to the handshake.
  if (error == http::error::partial_message) return "interrupted";
  if (error == asio::error::eof || error == asio::ssl::error::stream_truncated || error == http::error::end_of_stream) {
    return io_error_reason_without_code("UnexpectedEof");
  }
  if (error == asio::error::not_found) return io_error_reason_without_code("AddrNotAvailable");
  if (error.category() == boost::system::system_category() || error.category() == boost::system::generic_category()) {
    return io_error_reason(error.value());
  }
  // Name resolution has its own codes, none of them an errno.
  if (error.category() == asio::error::get_netdb_category() || error.category() == asio::error::get_addrinfo_category()) {
    return io_error_reason_without_code("Other");
  }
  return "websocket_transport";
}

}  // namespace tavn
