// SPDX-License-Identifier: Apache-2.0
#pragma once
// The icons' outlines in grid units, each added to a pen.
#include "gfx/icon_pen.h"
#include "model/icon_kind.h"

namespace tavn::settings_paint {

void add_icon_shape(IconPen& pen, settings_model::IconKind kind);

}  // namespace tavn::settings_paint
