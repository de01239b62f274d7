// SPDX-License-Identifier: Apache-2.0
#include "paint/app_icon_image.h"

#include "gfx/png.h"
#include "ime_core/base/embed_file.h"
#include "paint/icons.h"

#ifndef TAVN_APP_ICON_FILE
#error "TAVN_APP_ICON_FILE must name the application icon's PNG"
#endif

// Carries the application icon inside the binary and decodes it on demand: the assembler places
// the PNG's bytes between two symbols, and the rest reads that range.
asm(TAVN_EMBED_FILE(tavn_app_icon_png, TAVN_APP_ICON_FILE));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_app_icon_png)
}

namespace tavn::settings_paint {

std::span<const std::uint8_t> embedded_app_icon_png() {
  // The length is the distance between the two symbols; no size is stored.
  return {reinterpret_cast<const std::uint8_t*>(tavn_app_icon_png_begin),
          static_cast<std::size_t>(tavn_app_icon_png_end - tavn_app_icon_png_begin)};
}

std::optional<Pixmap> decode_app_icon(std::span<const std::uint8_t> png) {
  Result<Pixmap> picture = decode_png(png);
  // The decoder's error is dropped here; callers learn only that there is no picture.
  if (!picture) return std::nullopt;
  return std::move(*picture);
}

const Pixmap* app_icon_pixmap() {
  // Decoded once per process, on whichever thread asks first; a failure stays a failure.
  static const std::optional<Pixmap> icon = decode_app_icon(embedded_app_icon_png());
  // Points into the static, so it stays valid until the process ends.
  return icon ? &*icon : nullptr;
}

}  // namespace tavn::settings_paint
