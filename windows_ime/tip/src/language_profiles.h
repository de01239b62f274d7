// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's three keyboard profiles, in the order the installer registers them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "tip_ids.h"

namespace tavn::tip {

struct LanguageProfile {
  std::string_view code;
  std::u16string_view tag;
  std::uint16_t language_id;
  std::u16string_view label;
  com::GUID profile;
};

inline constexpr std::size_t kLanguageProfileCount = 3;
inline constexpr std::array<LanguageProfile, kLanguageProfileCount> kLanguageProfiles{{
    {"mvf", u"mn-Mong-CN", 0x0850, u"Tavn 传统蒙古文", kProfileMvf},
    {"mn_cyrl", u"mn-MN", 0x0450, u"Tavn Монгол", kProfileMnCyrl},
    {"zh", u"zh-CN", 0x0804, u"Tavn 中文", kProfileZh},
}};

// One of the three languages above; "latin" and the service's other languages are not.
constexpr bool is_profile_language(std::string_view code) {
  return std::ranges::any_of(kLanguageProfiles, [code](const LanguageProfile& profile) { return profile.code == code; });
}

// "latin": Latin pass-through, never a language of the service.
inline constexpr std::string_view kLatinLanguage = "latin";

}  // namespace tavn::tip
