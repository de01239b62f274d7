// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the HTTP transport follows a redirect itself, hop by hop, so that every address on the way
// passes the same check as the first one.
#include <string>

#include "platform/http_client.h"

namespace tavn {

// The statuses whose Location is followed.
bool is_followed_redirect(long status);

// The request of the next hop after hop got status with a Location of to: 303 turns everything but
// HEAD into a bodiless GET, 301 and 302 turn POST into one, 307 and 308 keep method and body.
// Credentials (authorization, cookie) go only to first_origin, where the caller sent them.
HttpRequest next_hop(const HttpRequest& hop, long status, std::string to, const std::string& first_origin);

}  // namespace tavn
