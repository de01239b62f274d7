// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of the page-rendering command (--render-settings): read from anywhere on the command
// line, before or after the command itself.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "main/command_line.h"

namespace tavn::settings_shell {

inline constexpr std::string_view kRenderOption = "--render-settings";

struct RenderOptions {
  std::string output_dir;
  bool dark = false;
  std::uint8_t app_theme = 0;  // 0 the default, 1 paper, 2 indigo, 3 pine
  float scroll = 0.0F;         // DIP
  std::uint8_t backdrop = 1;   // an index of the backdrop names, 1 grassland
  std::uint8_t ui_language = 0;  // a UiLanguage value
  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

// The options of a command line that holds --render-settings, or the whole text (with its
// newline) to write to standard error before leaving with code 2.
std::expected<RenderOptions, std::string> parse_render_options(Arguments args);

// The options of a picture's look that both rendering commands take (--dark, --app-theme,
// --scroll, --backdrop, --ui-language), into options; the error as parse_render_options gives it.
std::expected<void, std::string> read_look_options(Arguments args, RenderOptions& options);

// Decimal floating-point text with one optional leading "+" or "-", exponents, and "inf",
// "infinity" and "nan" in any letter case; 0.0 for anything else, trailing text included.
float parse_scroll(std::string_view text);

}  // namespace tavn::settings_shell
