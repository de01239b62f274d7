// SPDX-License-Identifier: Apache-2.0
#pragma once
// The privacy and terms pages, served by the maker's web site at the origin of the API base: only
// an https base gives links that the secure-link opener lets through.
#include <string>
#include <string_view>

namespace tavn::settings_window {

inline constexpr std::string_view kPrivacyPath = "/ime/legal/privacy.html";
inline constexpr std::string_view kTermsPath = "/ime/legal/terms.html";

// Scheme and authority of the base: everything before the first "/" after "://" (the whole base
// when it has no path).
std::string_view link_origin(std::string_view api_base);

inline std::string maker_site_link(std::string_view api_base, std::string_view path) {
  return std::string(link_origin(api_base)) + std::string(path);
}

}  // namespace tavn::settings_window
