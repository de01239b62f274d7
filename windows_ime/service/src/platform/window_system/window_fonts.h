// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fonts as GDI hands them out: AddFontResourceExW with FR_PRIVATE, CreateFontW, DeleteObject of a
// font and GetTextMetricsW. The layer never draws text; a font handle names a family and a size,
// and its metrics come from a provider the program installs (FreeType-backed in the service),
// else from proportions of the height.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// AddFontResourceExW(FR_PRIVATE): the file becomes usable by this process. False for a path that
// is not a readable regular file. Adding a path again counts once.
bool add_private_font(std::string_view path);
// RemoveFontResourceExW(FR_PRIVATE): false for a path that was not added.
bool remove_private_font(std::string_view path);
// The paths added, in order.
std::vector<std::string> private_fonts();

struct FontHandle {
  std::uint64_t value = 0;  // 0 never names a font
  friend auto operator<=>(const FontHandle&, const FontHandle&) = default;
};

struct FontDescription {
  std::string family;
  std::int32_t height = 0;  // pixels, as CreateFontW took it
  std::int32_t weight = 0;  // FW_* (400 normal, 700 bold)
  bool italic = false;
  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// CreateFontW of the parts the programs set. Every call makes a new handle; a scripted failure
// (FailingCall::CreateFont) answers the null handle.
FontHandle create_font(std::string_view family, std::int32_t height, std::int32_t weight, bool italic);
// DeleteObject: false for a handle that names no font.
bool delete_font(FontHandle font);
// None for a handle that names no font (never made, or deleted).
std::optional<FontDescription> font_of(FontHandle font);

struct FontMetrics {
  std::int32_t height = 0;  // tmHeight: ascent + descent
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t average_char_width = 0;
  std::int32_t external_leading = 0;  // tmExternalLeading: room the font asks for between lines
  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// Measures a family at a pixel height (CreateFontW's height, which may be negative for a
// character height).
using FontMetricsProvider = std::function<FontMetrics(std::string_view family, std::int32_t height)>;
// An empty provider restores the default: height h as given (its magnitude), ascent 0.8·h,
// descent h − ascent, average width h/2, rounded.
void set_font_metrics_provider(FontMetricsProvider provider);
// GetTextMetricsW of a DC with the font selected; none for a handle that names no font.
std::optional<FontMetrics> font_metrics(FontHandle font);

}  // namespace tavn
