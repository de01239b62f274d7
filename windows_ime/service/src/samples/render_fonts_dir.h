// SPDX-License-Identifier: Apache-2.0
#pragma once
// The installation fonts folder the developer sample modes draw with: one a developer names, the
// one beside the running program, or the build tree's, so a mode run from anywhere finds fonts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kRenderFontsVariable = "TAVN_FONTS_DIR";

// The variable's value when it is UTF-8 text (used as is); else <program folder>/assets/fonts
// when that is a directory; else the build tree's fonts folder. Never fails.
std::filesystem::path render_fonts_dir();

// The same choice over what the process was given: the variable's value, the running program's
// file and the build tree's fonts folder.
std::filesystem::path choose_render_fonts_dir(const std::optional<std::string>& variable,
                                              const std::optional<std::filesystem::path>& executable,
                                              const std::filesystem::path& build_fonts_dir);

}  // namespace tavn
