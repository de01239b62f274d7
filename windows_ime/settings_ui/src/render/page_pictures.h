// SPDX-License-Identifier: Apache-2.0
#pragma once
// One page as the window would show it, drawn into a picture and written as a PNG: laid out at a
// size and scroll, painted, with the caption glyphs over it; and the sign-in sheet composed over a
// page, its phone field ringed as if it had the keyboard focus.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "gfx/pixmap.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "render/render_context.h"

namespace tavn::settings_render {

inline constexpr std::string_view kPictureFailedText = "位图创建失败";

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float scale = 1.0F;
};

// A scroll of the options in DIP as the pixels a picture is drawn at: rounded, and 0 for a
// negative one or one that is no number. page_picture keeps it within the page's extent.
float picture_scroll(float dip, float scale);

// scroll: in pixels, kept within the page's extent.
std::expected<Pixmap, std::string> page_picture(RenderContext& context, std::span<const settings_model::SettingsPage> pages,
                                                std::size_t page, std::span<const settings_model::RowValue> values,
                                                float scroll, const PictureSize& size);

// The page beneath dimmed under the sign-in sheet; "缺弹层框" or "缺手机号框" when the sheet lacks
// its panel or its phone field.
std::expected<void, std::string> compose_login_sheet(RenderContext& context, Pixmap& page_beneath,
                                                     const PictureSize& size);

// Straight-alpha PNG bytes over any file of that name; the system's reason when it fails.
std::expected<void, std::string> write_picture(const Pixmap& picture, const std::filesystem::path& path);

}  // namespace tavn::settings_render
