// SPDX-License-Identifier: Apache-2.0
#include "update/release_match.h"

#include <algorithm>
#include <cctype>

namespace tavn::settings_update {

bool same_release(const ReleaseInfo& chosen, const ReleaseInfo& fresh) {
  const auto same_letter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return chosen.version_code == fresh.version_code && chosen.version_name == fresh.version_name &&
         std::ranges::equal(chosen.sha256, fresh.sha256, same_letter);
}

}  // namespace tavn::settings_update
