#pragma once
// Percent-encoding of UTF-8 text for links: ASCII letters, digits, "-", ".", "_", "~" and the
// caller's extra bytes stay; every other byte becomes "%" and two upper-case hex digits.
#include <string>
#include <string_view>

namespace tavn::settings_window {

std::string percent_encode(std::string_view text, std::string_view also_kept = {});

}  // namespace tavn::settings_window
