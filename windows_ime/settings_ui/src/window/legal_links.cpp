// SPDX-License-Identifier: Apache-2.0
#include "window/legal_links.h"

namespace tavn::settings_window {

std::string_view link_origin(std::string_view api_base) {
  const std::size_t scheme_end = api_base.find("://");
  if (scheme_end == std::string_view::npos) return api_base.substr(0, api_base.find_first_of("/?#"));
  const std::size_t authority = scheme_end + 3;
  const std::size_t end = api_base.find_first_of("/?#", authority);
  return api_base.substr(0, end);
}

}  // namespace tavn::settings_window
