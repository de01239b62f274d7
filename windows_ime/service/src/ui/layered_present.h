// SPDX-License-Identifier: Apache-2.0
#pragma once
// Putting a painter's picture on screen: present_layered on a layered popup with per-pixel alpha
// (the candidate window, status bar, panels, HUD, tooltip and menus), blit_pixmap_to_dc into the
// device context of a plain window's WM_PAINT.
#include <cstdint>
#include <span>
#include <string>

#include "gfx/pixmap.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_painting.h"

namespace tavn {

// The code a failing present reports when the system names none.
inline constexpr HResult kPresentFailedWithoutCode = kEFail;

// The window takes the picture's size and the position; alpha is the constant alpha (255 but for
// the fading HUD). 0, or HRESULT_FROM_WIN32 of the system's error.
HResult present_layered(WindowHandle window, const Pixmap& pixmap, std::int32_t x, std::int32_t y,
                        std::uint8_t alpha);
// The same from raw words: a buffer shorter than width × height is copied as far as it goes and
// the rest of the picture stays transparent.
HResult present_layered(WindowHandle window, std::uint32_t width, std::uint32_t height,
                        std::span<const std::uint32_t> words, std::int32_t x, std::int32_t y, std::uint8_t alpha);

// Copies the picture 1:1, without blending, with its top-left corner at (x, y).
void blit_pixmap_to_dc(DeviceContext dc, const Pixmap& pixmap, std::int32_t x, std::int32_t y);

// "0x80070008": an HRESULT as the log lines give it.
std::string hresult_text(HResult code);

}  // namespace tavn
