// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fonts folder holding the four fallback fonts as links to the Noto fonts of the machine, under
// the names the decoder looks for.
#include <filesystem>
#include <string>

namespace tavn::decode::testing {

inline constexpr const char* kTibetanFontName = "Himalaya-I.ttf";

inline void link_fallback_font(const std::filesystem::path& fonts_dir, const std::string& name) {
  const struct {
    const char* name;
    const char* file;
  } fonts[] = {
      {"NotoSansCJKsc-Regular.otf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
      {"OrhonChaganTig.ttf", "/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf"},
      {kTibetanFontName, "/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf"},
      {"NotoNaskhArabic-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"},
  };
  for (const auto& font : fonts) {
    if (name == font.name) std::filesystem::create_symlink(font.file, fonts_dir / name);
  }
}

// All four, or all but `left_out`.
inline void make_fallback_fonts(const std::filesystem::path& fonts_dir, const std::string& left_out = "") {
  std::filesystem::create_directories(fonts_dir);
  for (const char* name : {"NotoSansCJKsc-Regular.otf", "OrhonChaganTig.ttf", kTibetanFontName,
                           "NotoNaskhArabic-Regular.ttf"}) {
    if (name != left_out) link_fallback_font(fonts_dir, name);
  }
}

}  // namespace tavn::decode::testing
