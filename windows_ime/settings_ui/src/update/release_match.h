// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the release a fresh check offers is the one the user confirmed.
#include "net/release_info.h"

namespace tavn::settings_update {

// The same version code and name, and a SHA-256 that differs at most in letter case.
bool same_release(const ReleaseInfo& chosen, const ReleaseInfo& fresh);

}  // namespace tavn::settings_update
