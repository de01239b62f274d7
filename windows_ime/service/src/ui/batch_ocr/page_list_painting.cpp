// SPDX-License-Identifier: Apache-2.0
// The page list's paint handler: the picture of the rows copied into the device context.
#include "ui/batch_ocr/page_list_painting.h"

#include "gfx/tool_window/tool_roles.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/page_list_picture.h"
#include "ui/layered_present.h"
#include "ui/text_edit.h"

namespace tavn {

void paint_batch_ocr_pages(const BatchOcrWindow& window, DeviceContext dc) {
  if (!window.fonts) return;
  const std::optional<WindowHandle> list = batch_ocr_child(window, kBatchPageListId);
  const bool focused = list && get_focus() == list;
  const ToolWindowColors colors = batch_ocr_window_colors(window);
  const std::optional<Pixmap> picture = paint_page_list_picture(window, colors, *window.fonts, focused);
  if (!picture) return;
  // The list's window is placed on whole pixels, so it can be a pixel taller or wider than its
  // laid-out rectangle: that edge is the list's background too, not what was left there before.
  if (const std::optional<WindowRect> client = list ? get_client_rect(*list) : std::nullopt) {
    (void)fill_rect(dc, *client, colour_ref(tool_roles(colors).window));
  }
  blit_pixmap_to_dc(dc, *picture, 0, 0);
}

}  // namespace tavn
