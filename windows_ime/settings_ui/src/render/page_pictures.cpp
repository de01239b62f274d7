// SPDX-License-Identifier: Apache-2.0
#include "render/page_pictures.h"

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>

#include "gfx/png.h"
#include "layout/frame_layout.h"
#include "model/sheets.h"
#include "paint/frame_image.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/settings_window_painter.h"

namespace tavn::settings_render {
namespace {

// The ring a focused phone field shows, in pixels whatever the scale.
constexpr float kFieldRingRadius = 16.0F;
constexpr float kFieldRingWidth = 3.0F;

// Reports two different misses through row. Without a phone row in the sheet, row ends equal to
// rows.size(); with the row there but no field laid out for it, row is that row's index and the
// result is still empty. compose_login_sheet treats the first as an error and merely leaves out
// the ring for the second.
std::optional<settings_layout::Rect> phone_field(const settings_layout::PageLayout& layout,
                                                 const settings_model::SettingsPage& sheet, std::size_t& row) {
  for (row = 0; row < sheet.rows.size(); ++row) {
    if (sheet.rows[row].id != "ux.txt.login_phone") continue;
    for (const settings_layout::HitItem& item : layout.items) {
      if (item.row == row && item.kind == settings_layout::HitKind::FieldHit) return item.rect;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

float picture_scroll(float dip, float scale) {
  // For example 10.3 DIP at scale 1.5 is 15.45, drawn at 15 pixels. NaN fails the comparison below
  // and so gives 0 as well.
  const float pixels = std::round(dip * scale);
  return pixels > 0.0F ? pixels : 0.0F;
}

std::expected<Pixmap, std::string> page_picture(RenderContext& context, std::span<const settings_model::SettingsPage> pages,
                                                std::size_t page, std::span<const settings_model::RowValue> values,
                                                float scroll, const PictureSize& size) {
  const settings_paint::FrameImageRequest request{pages,       page,
                                                  values,      size.width,
                                                  size.height, scroll,
                                                  size.scale,  static_cast<std::uint8_t>(context.settings.backdrop),
                                                  context.rtl, 0.0F,
                                                  nullptr};
  std::optional<Pixmap> picture = settings_paint::render_frame_image(request, context.colours, context.fonts);
  if (!picture) return std::unexpected(std::string(kPictureFailedText));
  // Moved out of the optional, so the pixels are handed on without a copy.
  return std::move(*picture);
}

// Paints the sheet whole into a pixmap of its own, then brings its panel onto the page, and last
// draws the ring and caption glyphs straight onto the page. page_beneath must have the dimensions
// in size, as the layout and the second pixmap are made from them. The missing phone field is
// found only after the panel is painted, so on that error the page is already changed.
std::expected<void, std::string> compose_login_sheet(RenderContext& context, Pixmap& page_beneath,
                                                     const PictureSize& size) {
  const std::optional<settings_model::SettingsPage> sheet = settings_model::build_sheet_model(
      context.strings, settings_model::PageData{}, settings_model::SheetKind::Login, {});
  if (!sheet) return std::unexpected(std::string("缺弹层框"));
  const auto width = static_cast<float>(size.width);
  const auto height = static_cast<float>(size.height);
  const settings_layout::PageLayout layout =
      settings_layout::layout_login_sheet(*sheet, width, height, size.scale, context.fonts, context.rtl);
  std::vector<settings_model::RowValue> values = settings_row_values(context, *sheet);
  std::optional<Pixmap> own = Pixmap::create(size.width, size.height);
  if (!own) return std::unexpected(std::string(kPictureFailedText));
  const settings_model::SettingsPage pages[] = {*sheet};
  settings_paint::paint_sheet_window(*own, pages, 0, values, layout, size.scale, context.colours, context.fonts);
  // Checked before the dereference below; up to here page_beneath is untouched.
  if (!layout.sheet_rect) return std::unexpected(std::string("缺弹层框"));
  settings_paint::paint_sheet_panel(page_beneath, *own, *layout.sheet_rect, size.scale, context.colours);
  std::size_t row = 0;
  const std::optional<settings_layout::Rect> field = phone_field(layout, *sheet, row);
  if (row == sheet->rows.size()) return std::unexpected(std::string("缺手机号框"));
  if (field) {
    settings_paint::stroke_rounded_rect(page_beneath, *field, kFieldRingRadius, kFieldRingWidth,
                                        settings_paint::accent(context.colours));
  }
  // Drawn after the panel, so that the sheet does not cover the caption buttons.
  settings_paint::paint_caption_glyphs(page_beneath, layout, false, context.colours, size.scale);
  return {};
}

std::expected<void, std::string> write_picture(const Pixmap& picture, const std::filesystem::path& path) {
  // Encoded before the file is opened, since opening truncates: a failed encoding leaves an
  // existing file as it was.
  const auto bytes = encode_png(picture);
  if (!bytes) return std::unexpected(bytes.error());
  // Cleared so that a failure below does not report the leftover of an earlier call; EIO stands in
  // where the stream fails without setting errno.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected(std::string(std::strerror(errno != 0 ? errno : EIO)));
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes what the stream still buffers, so a write that fails only then, on a full disk
  // for instance, is caught by the check that follows.
  out.close();
  if (!out) return std::unexpected(std::string(std::strerror(errno != 0 ? errno : EIO)));
  return {};
}

}  // namespace tavn::settings_render
