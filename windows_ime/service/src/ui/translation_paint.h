// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's paint handlers: WM_PAINT and WM_PRINTCLIENT of the main window, of the
// result view and of the recents list, and WM_DRAWITEM of its owner-drawn buttons. Each paints a
// fresh picture of the target's size from a paint view the window fills at every paint, copies it
// into the device context and keeps nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/text_block.h"
#include "gfx/text_pane.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_window/tool_button.h"
#include "gfx/translation_shell/translation_layout.h"
#include "gfx/translation_shell/translation_records.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_painting.h"

namespace tavn {

// One child control of the window: its kind, its number among controls of that kind (the
// segment's or the AI action's), its window.
struct TranslationControlHandle {
  TranslationControl kind = TranslationControl::close;
  std::uint64_t index = 0;
  WindowHandle handle;
};

// What the paint handlers read of the window.
struct TranslationPaintView {
  WindowHandle window;   // the main window
  WindowHandle input_edit;
  WindowHandle result_view;
  WindowHandle recents_list;
  std::uint32_t dpi = 96;
  ToolWindowColors colors;
  FontStore* fonts = nullptr;  // borrowed for the paint; nothing with text is painted without it
  std::optional<TranslationLayout> layout;
  std::vector<TranslationControlHandle> controls;
  std::optional<WindowHandle> hovered_control;

  float input_first_line = 0.0F;
  float input_range = 0.0F;
  float input_visible = 0.0F;
  bool input_thumb_dragged = false;
  bool status_is_error = false;

  std::optional<TextBlockLayout> result_lines;  // layout_result_text's lines, when there is a result
  float result_scroll_x = 0.0F;
  float result_scroll_y = 0.0F;
  float result_max_scroll_x = 0.0F;
  float result_max_scroll_y = 0.0F;
  bool result_select_all = false;
  std::uint8_t result_dragging_thumb = kDraggingNoThumb;

  std::vector<Recent> recents;
  std::optional<std::size_t> recents_selected;
  std::optional<std::size_t> recents_hover;
  float recents_scroll = 0.0F;
  bool recents_thumb_dragged = false;
};

// dpi / 96, at least 1.
float translation_paint_scale(std::uint32_t dpi);

// The main window's client area into dc: the surface colour alone without a layout.
void render_translation_surface(const TranslationPaintView& view, DeviceContext dc);
// WM_PAINT of the main window: BeginPaint, the surface, EndPaint.
void on_translation_paint(const TranslationPaintView& view);
void paint_result_view(const TranslationPaintView& view, DeviceContext dc);
void paint_history_list(const TranslationPaintView& view, DeviceContext dc);

// What draws one button; draw_tool_icon in the window.
using ToolIconPainter = void (*)(Pixmap& target, ToolButtonStyle style, bool value, std::string_view caption,
                                 std::uint32_t state, float s, const Color& surface, const ToolWindowColors& colors,
                                 FontStore& fonts, bool right_to_left);

// WM_DRAWITEM: the control found by its window in the control list, drawn with its kind's style at
// the item rectangle; nothing without a layout or for a window not in the list.
void draw_translation_control(const TranslationPaintView& view, const DrawItem& item,
                              ToolIconPainter paint = &draw_tool_icon);

}  // namespace tavn
