// SPDX-License-Identifier: Apache-2.0
#include "ui/profile_identity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace tavn {
namespace {

// Decides whether a keyboard profile belongs to this input method. The type and CLSID are compared
// first, then language and profile GUID are looked up together in a fixed table, so a registered
// GUID under another registered language does not match.
struct RegisteredProfile {
  std::uint16_t langid;
  std::string_view guid;
};

constexpr std::array<RegisteredProfile, 3> kRegisteredProfiles{{
    {kTavnTipChineseLangid, kTavnTipChineseProfileGuid},
    {kTavnTipTraditionalMongolianLangid, kTavnTipTraditionalMongolianProfileGuid},
    {kTavnTipCyrillicMongolianLangid, kTavnTipCyrillicMongolianProfileGuid},
}};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The lengths are compared first because std::equal reads b as far as a reaches: a shorter b would
// be read past its end.
bool same_guid(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

}  // namespace

bool is_own_input_profile(const InputProfile& profile) {
  if (profile.type != kProfileTypeInputProcessor || !same_guid(profile.clsid, kTavnTipClsid)) return false;
  return std::any_of(kRegisteredProfiles.begin(), kRegisteredProfiles.end(), [&](const RegisteredProfile& own) {
    return own.langid == profile.langid && same_guid(own.guid, profile.profile_guid);
  });
}

}  // namespace tavn
