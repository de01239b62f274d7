// SPDX-License-Identifier: Apache-2.0
#pragma once
// Solid brushes as GDI hands them out: CreateSolidBrush and DeleteObject of a brush. A brush is a
// handle naming one COLORREF; an edit whose parent answers WM_CTLCOLOREDIT with one paints its
// background in that colour.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavn {

// CreateSolidBrush: a new handle every call, never 0 and never a stock object's number.
std::intptr_t create_solid_brush(std::uint32_t colour);
// DeleteObject of a brush: false for a handle that names no solid brush (never made, or deleted).
bool delete_brush(std::intptr_t brush);
// The colour the brush paints in; none for a handle that names no solid brush.
std::optional<std::uint32_t> solid_brush_colour(std::intptr_t brush);
// How many solid brushes live, so that a test sees a window release its own.
std::size_t live_solid_brushes();

}  // namespace tavn
