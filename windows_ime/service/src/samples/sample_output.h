// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the developer sample runs share: the tool colours they paint with, writing one picture as
// a PNG, and the report lines a run collects (or the text of the failure that ended it).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "ime_core/base/result.h"

namespace tavn {

// The report lines of a run in the order written, or the failure that ended it.
using SampleReport = Result<std::vector<std::string>>;

inline constexpr std::string_view kPreviewAppThemeVariable = "TAVN_UI_PREVIEW_APP_THEME";

// Skin 0 (paper) in light or dark mode as tool-window colours, for the app theme the variable
// names: exactly "paper", "indigo" or "pine", anything else (or nothing) minimal. Read at every call.
ToolWindowColors preview_tool_colors(bool dark);

// Encodes the picture and creates or replaces the file; the encoder's or the write's error.
Result<void> write_png(const Pixmap& pixmap, const std::filesystem::path& path);

// "<file name>：写 PNG 失败 <error>".
std::string png_write_message(std::string_view file_name, std::string_view error);

// write_png into the folder; a failure is png_write_message of the file name.
Result<void> write_sample_png(const std::filesystem::path& folder, std::string_view file_name, const Pixmap& pixmap);

}  // namespace tavn
