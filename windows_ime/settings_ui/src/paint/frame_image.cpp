// SPDX-License-Identifier: Apache-2.0
#include "paint/frame_image.h"

#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/settings_window_painter.h"

namespace tavn::settings_paint {

void paint_caption_glyphs(Pixmap& target, const settings_layout::PageLayout& layout, bool maximized,
                          const ToolWindowColors& colours, float scale) {
  constexpr CaptionGlyph kGlyphs[] = {CaptionGlyph::Minimize, CaptionGlyph::Maximize, CaptionGlyph::Close};
  // The glyph is chosen by the button's position alone, so the layout must list its buttons as
  // minimize, maximize, close, and no more than these three.
  for (std::size_t i = 0; i < layout.caption_buttons.size(); ++i) {
    draw_caption_glyph(target, kGlyphs[i], maximized, layout.caption_buttons[i], text(colours), scale);
  }
}

std::optional<Pixmap> render_frame_image(const FrameImageRequest& request, const ToolWindowColors& colours,
                                         FontStore& fonts) {
  auto image = Pixmap::create(request.width, request.height);
  if (!image) return std::nullopt;
  // The request stays as given; the layout call gets a copy of its scroll.
  float scroll = request.scroll;
  settings_layout::PageLayout layout = settings_layout::layout_frame_clamped(
      request.pages, request.current_page, static_cast<float>(request.width), static_cast<float>(request.height),
      scroll, request.scale, fonts, request.backdrop, request.rtl);
  // This adjusts the finished layout, so it has to stand between the layout call and the painter
  // that reads the result.
  settings_layout::clamp_translation_scroll(layout, request.inner_scroll);
  paint_settings_window(*image, request.pages, request.current_page, request.values, layout, request.scale, colours,
                        fonts, request.translation_image);
  // The glyphs go on after the frame so that its painting cannot cover them. A picture is never
  // shown as maximized, hence the fixed false.
  paint_caption_glyphs(*image, layout, false, colours, request.scale);
  return image;
}

}  // namespace tavn::settings_paint
