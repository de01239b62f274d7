// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one way a header goes onto an outgoing request: names must be field names, values may not
// hold control characters (a line break would start a header of its own), and a request that was
// given a bad header is refused before any connection.
#include <cstddef>
#include <string_view>

#include "platform/http_client.h"

namespace tavn {

// A request holds at most this many headers; one more puts it in the failed state.
inline constexpr std::size_t kRequestHeaderLimit = 100;

// A token: one or more of the visible ASCII characters other than the separators.
bool valid_header_name(std::string_view name);

// No byte 0x00-0x08, 0x0A-0x1F or 0x7F; a tab and bytes of 0x80 and above are allowed.
bool valid_header_value(std::string_view value);

// Appends the header, its name in lower case, never replacing one of the same name. A bad name or
// value, or a request already full, sets the request's header fault instead; from then on every
// later header is ignored and sending the request fails with the fault.
void set_request_header(HttpRequest& request, std::string_view name, std::string_view value);

}  // namespace tavn
