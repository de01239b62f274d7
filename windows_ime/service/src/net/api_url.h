// SPDX-License-Identifier: Apache-2.0
#pragma once
// The URL of an API endpoint under the configured API base.
#include <string>
#include <string_view>

namespace tavn {

// The base as calls join it: every trailing "/" removed (an empty base stays empty).
std::string trim_api_base(std::string_view base);

// The trimmed base followed directly by path, which begins with "/"; nothing else is normalised.
std::string api_url(std::string_view base, std::string_view path);

// text with every byte outside A-Z, a-z, 0-9, "-._~" and also_kept written as "%XX" (upper-case
// hex): a token in a query never ends it or adds a parameter, and a path segment never becomes two.
std::string percent_encode_unreserved(std::string_view text, std::string_view also_kept = {});

}  // namespace tavn
