// SPDX-License-Identifier: Apache-2.0
#pragma once
// Native EDIT controls of the tool windows: the font each script is typed in, made once per
// script and pixel height (installation font files added to the process first), and the grey
// hint an empty edit shows.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/theme_palette.h"
#include "language/language.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"

namespace tavn {

inline constexpr std::string_view kNativeFontLoadFailed = "加载原生编辑字体失败：";
inline constexpr std::string_view kNativeFontCreateFailed = "创建原生编辑字体失败：";

struct NativeEditFonts {
  std::filesystem::path fonts_dir;  // the installation fonts directory
  std::vector<std::string> added;   // font files added to the process
  // Font file name → its family, or none once it failed (reported once).
  std::map<std::string, std::optional<std::string>> families;
  std::map<std::pair<Language, std::int32_t>, FontHandle> created;
};

// The edit's font for the language at the DPI (made on first use), with the right-to-left reading
// and right alignment ex styles for ug and kk_arab and without them otherwise. A font that cannot
// be loaded or made leaves the edit's font as it was.
void apply_native_edit_font(NativeEditFonts& fonts, WindowHandle edit, Language language, std::uint32_t dpi);

// The created fonts deleted and the added files taken out of the process again.
void release_native_fonts(NativeEditFonts& fonts);

// A painter colour as the COLORREF the system's brushes and device contexts take.
std::uint32_t colour_ref(const Color& colour);

// After the edit's own painting: the hint in its formatting rectangle, when the hint is not empty
// and the edit holds no text; right-aligned, reading right to left, under WS_EX_RIGHT or ES_RIGHT.
void draw_edit_hint(WindowHandle edit, std::string_view hint, const Color& colour);

}  // namespace tavn
