// SPDX-License-Identifier: Apache-2.0
#include "platform/websocket_failure_reason.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <openssl/ssl.h>

#include <cerrno>
#include <string>

#include "platform/io_error_reason.h"

namespace tavn {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

// Pins the short reason strings that failures turn into: errno values go through the io_error
// functions, and Boost error codes with an HTTP status go through websocket_failure_reason. Both
// tests walk a table and set a scoped trace for each row, so a failing row names itself. The
// expected strings hold Linux errno numbers, such as 111 for a refused connection, so they match
// only where errno has those values.
TEST(IoErrorReason, EachOsCodeHasTheNameOfItsKind) {
  struct Case {
    int code;
    std::string_view kind;
  };
  // EAGAIN and EWOULDBLOCK are one value on Linux and must share a kind. ENOENT and 0 show the
  // fallback: a code without a kind of its own gives "Other", and so does no error at all.
  const Case cases[] = {
      {ETIMEDOUT, "TimedOut"},          {ECONNRESET, "ConnectionReset"},
      {ECONNREFUSED, "ConnectionRefused"}, {EPIPE, "BrokenPipe"},
      {ECONNABORTED, "ConnectionAborted"}, {ENOTCONN, "NotConnected"},
      {EADDRINUSE, "AddrInUse"},        {EADDRNOTAVAIL, "AddrNotAvailable"},
      {ENETUNREACH, "NetworkUnreachable"}, {EHOSTUNREACH, "HostUnreachable"},
      {EAGAIN, "WouldBlock"},           {EWOULDBLOCK, "WouldBlock"},
      {EINTR, "Interrupted"},           {ENOENT, "Other"},
      {0, "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(io_error_kind(c.code), c.kind);
  }
  EXPECT_EQ(io_error_reason(ECONNREFUSED), "io_ConnectionRefused os=111");
  EXPECT_EQ(io_error_reason_without_code("TimedOut"), "io_TimedOut os=none");
}

TEST(WebSocketFailureReason, EachClassOfFailureHasItsWord) {
  struct Case {
    std::string name;
    boost::system::error_code error;
    // Counts only in the upgrade_declined row, where 403 becomes "http_403"; the other rows pass
    // 0.
    unsigned status;
    std::string reason;
  };
  // The number after "os=" appears only for errors that carry an errno. A cancelled operation is
  // ECANCELED, so it keeps 125 although its kind is "Other", while eof, not_found and
  // host_not_found come from Asio's own categories and print "none". The certificate row packs an
  // OpenSSL library and reason into one code, as OpenSSL reports it.
  const Case cases[] = {
      {"closed by the peer", websocket::error::closed, 0, "closed"},
      {"refused", asio::error::connection_refused, 0, "io_ConnectionRefused os=111"},
      {"reset", asio::error::connection_reset, 0, "io_ConnectionReset os=104"},
      {"broken pipe", asio::error::broken_pipe, 0, "io_BrokenPipe os=32"},
      {"aborted by us", asio::error::operation_aborted, 0, "io_Other os=125"},
      {"end of stream", asio::error::eof, 0, "io_UnexpectedEof os=none"},
      {"TLS cut short", asio::ssl::error::stream_truncated, 0, "io_UnexpectedEof os=none"},
      {"no address", asio::error::not_found, 0, "io_AddrNotAvailable os=none"},
      {"unknown host", asio::error::host_not_found, 0, "io_Other os=none"},
      {"text that is no UTF-8", websocket::error::bad_frame_payload, 0, "utf8"},
      {"bad opcode", websocket::error::bad_opcode, 0, "websocket_protocol"},
      {"unmasked server frame", websocket::error::bad_masked_frame, 0, "websocket_protocol"},
      {"wrong accept key", websocket::error::bad_sec_accept, 0, "websocket_protocol"},
      {"upgrade refused", websocket::error::upgrade_declined, 403, "http_403"},
      {"answer cut off", http::error::partial_message, 0, "interrupted"},
      {"certificate refused",
       boost::system::error_code(static_cast<int>(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_CERTIFICATE_VERIFY_FAILED)),
                                 asio::error::get_ssl_category()),
       0, "websocket_transport"},
      {"message above our limit", websocket::error::message_too_big, 0, "websocket_transport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(websocket_failure_reason(c.error, c.status), c.reason);
  }
}

}  // namespace
}  // namespace tavn
