#pragma once
// The URL of an API endpoint under the configured API base.
#include <string>
#include <string_view>

namespace tavn {

// base (any trailing "/" dropped) followed by path, which gets a leading "/" when it has none.
std::string join_api_url(std::string_view base, std::string_view path);

}  // namespace tavn
