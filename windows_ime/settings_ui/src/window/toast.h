// SPDX-License-Identifier: Apache-2.0
#pragma once
// The toast: a short notice in a pill near the bottom of the page viewport, at its left end, or
// at its right end in a right-to-left interface language.
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"

namespace tavn::settings_window {

struct ToastGeometry {
  settings_layout::Rect box;  // the pill, client pixels
  float font_size = 0.0F;
  float text_x = 0.0F;  // the text's left end
  float baseline = 0.0F;
  friend bool operator==(const ToastGeometry&, const ToastGeometry&) = default;
};

// Where the toast of this text goes. measured_text_width is the text system's width of the text at
// the toast's font size; when it is not positive (no font could show it) the width is estimated
// from the text's characters.
ToastGeometry toast_geometry(std::string_view text, float measured_text_width, const settings_layout::Rect& viewport,
                             float client_height, float scale, bool rtl);

// The toast's font size at the scale.
float toast_font_size(float scale);

// Paints the toast over the frame; an empty text paints nothing.
void paint_toast(Pixmap& frame, FontStore& fonts, std::string_view text, const settings_layout::Rect& viewport,
                 float scale, bool rtl, const ToolWindowColors& colours);

}  // namespace tavn::settings_window
