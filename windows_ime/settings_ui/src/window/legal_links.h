#pragma once
// The maker's web site that serves the privacy and terms pages: a setting of this program, https
// so that the link opener's secure-scheme test lets it through.
#include <string>
#include <string_view>

namespace tavn::settings_window {

inline constexpr std::string_view kMakerSiteBase = "https://tavntype.invalid";
inline constexpr std::string_view kPrivacyPath = "/ime/legal/privacy.html";
inline constexpr std::string_view kTermsPath = "/ime/legal/terms.html";

inline std::string maker_site_link(std::string_view path) { return std::string(kMakerSiteBase) + std::string(path); }

}  // namespace tavn::settings_window
