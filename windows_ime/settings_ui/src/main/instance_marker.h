// SPDX-License-Identifier: Apache-2.0
#pragma once
// The number that ties a settings window and the single-instance lock to one version of the
// program: the window keeps it in its user data, the lock's and the channel's names end with it.
// The update flow computes a new version's marker by the same rule from its version code.
#include <cstdint>

#include "product/version.h"

namespace tavn::settings_shell {

// Odd, so that it is never 0 (a window's user data before anything is set there).
constexpr std::uint64_t instance_marker(std::uint32_t version_code) { return 2ULL * version_code + 1; }

inline constexpr std::uint64_t kInstanceMarker = instance_marker(kVersionCode);

}  // namespace tavn::settings_shell
