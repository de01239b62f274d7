// SPDX-License-Identifier: Apache-2.0
#pragma once
// The work area (the monitor less its task bars) that a popup is kept inside.
#include "platform/window_system/window_types.h"

namespace tavn {

// When no monitor answers.
inline constexpr WindowRect kUnknownWorkArea{0, 0, 4096, 4096};

// Of the monitor nearest to the point.
WindowRect work_area_near(WindowPoint point);

}  // namespace tavn
