// SPDX-License-Identifier: Apache-2.0
#pragma once
// --render-settings: every page of the window drawn with sample data and written as a PNG into a
// folder, then the translate page's samples and the sign-in sheet; one "✓ <path>" line per image
// on out. Touches no settings file, service, window or log.
#include <cstddef>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <string>

#include "render_cli/render_options.h"

namespace tavn::settings_render {

inline constexpr float kRenderScale = 2.0F;
inline constexpr std::uint32_t kRenderWidth = 2000;

// The number of images written, or the text of the failure that ended the run (the images
// written before it stay).
std::expected<std::size_t, std::string> render_settings_pages(const settings_shell::RenderOptions& options,
                                                              std::FILE* out = stdout);

// "✓ <path>\n".
void report_written(std::FILE* out, const std::filesystem::path& path);

}  // namespace tavn::settings_render
