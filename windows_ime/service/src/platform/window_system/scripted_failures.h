// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calls' side of the scripted failures; inside the window system only.
#include <cstdint>
#include <optional>

#include "platform/window_system/system_errors.h"

namespace tavn::window_system {

// The code when this call is scripted to fail (one scripted time used up), else none.
std::optional<std::uint32_t> take_scripted_failure(FailingCall call);

}  // namespace tavn::window_system
