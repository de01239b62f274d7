// SPDX-License-Identifier: Apache-2.0
#pragma once
// A whole settings frame as a picture: laid out at a size, scale and scroll, painted, with the
// caption buttons' glyphs over it. What the page-rendering mode writes and the picture tests look
// at; the window itself paints through the same layout and painter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::settings_paint {

struct FrameImageRequest {
  std::span<const settings_model::SettingsPage> pages;
  std::size_t current_page = 0;
  std::span<const settings_model::RowValue> values;  // of the current page's rows
  std::uint32_t width = 0;                           // client pixels
  std::uint32_t height = 0;
  float scroll = 0.0F;  // kept within the page's extent
  float scale = 1.0F;
  std::uint8_t backdrop = 0;
  bool rtl = false;
  // The translate page's recents list offset and preview picture.
  float inner_scroll = 0.0F;
  std::shared_ptr<const Pixmap> translation_image{};
};

// The minimize, maximize (restore while maximized) and close glyphs in the layout's caption buttons.
void paint_caption_glyphs(Pixmap& target, const settings_layout::PageLayout& layout, bool maximized,
                          const ToolWindowColors& colours, float scale);

// None when the picture cannot be made (a side of 0).
std::optional<Pixmap> render_frame_image(const FrameImageRequest& request, const ToolWindowColors& colours,
                                         FontStore& fonts);

}  // namespace tavn::settings_paint
