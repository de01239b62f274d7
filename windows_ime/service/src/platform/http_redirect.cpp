// SPDX-License-Identifier: Apache-2.0
#include "platform/http_redirect.h"

#include <algorithm>

#include "platform/http_url_rules.h"

namespace tavn {

// Decides which statuses lead to another hop and builds that hop's request as a changed copy of
// the last one.
bool is_followed_redirect(long status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpRequest next_hop(const HttpRequest& hop, long status, std::string to, const std::string& first_origin) {
  HttpRequest next = hop;
  next.url = std::move(to);
  // A 302 after POST becomes GET, but a 302 after PUT stays PUT with its body.
  const bool to_get = (status == 303 && hop.method != "HEAD") || ((status == 301 || status == 302) && hop.method == "POST");
  if (to_get) {
    next.method = "GET";
    next.body.clear();
  }
  // An address that does not parse has no origin and so counts as different, which drops the
  // credentials too.
  if (url_origin(next.url) != first_origin) {
    std::erase_if(next.headers, [](const auto& header) {
      return same_header_name(header.first, "authorization") || same_header_name(header.first, "cookie");
    });
  }
  return next;
}

}  // namespace tavn
