// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which addresses the HTTP transport may reach, and what of an address may appear in a text.
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// https anywhere; http only to this machine (127.0.0.1, [::1], localhost). Nothing else, and no
// address that does not parse.
bool allowed_url(std::string_view url);

// "scheme://host:port" of an absolute URL, the port always written; nothing when it does not parse.
std::optional<std::string> url_origin(std::string_view url);

// text without the query of any URL in it: from "?" up to the next white space. A query may carry
// a token.
std::string without_url_query(std::string_view text);

}  // namespace tavn
