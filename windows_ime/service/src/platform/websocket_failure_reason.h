// SPDX-License-Identifier: Apache-2.0
#pragma once
// The words of a WebSocket transport failure, as the speech stream logs them: "closed",
// "io_<kind> os=<errno>" (io_error_reason), "websocket_protocol", "utf8", "http_<status>",
// "interrupted", "invalid_config" or "websocket_transport".
#include <boost/system/error_code.hpp>

#include <string>

namespace tavn {

// The reason of a failed read, write, connection or handshake. handshake_status is the status of
// an answer to the opening handshake that declined the upgrade (0: none).
std::string websocket_failure_reason(const boost::system::error_code& error, unsigned handshake_status = 0);

}  // namespace tavn
