// SPDX-License-Identifier: Apache-2.0
// The translation window's procedures: the main window's message table and the two custom
// children, which keep their text and paint it.
#include <memory>
#include <string>

#include "gfx/tool_window/tool_canvas.h"
#include "net/translation_result.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "shared_state/posted_record.h"
#include "ui/translation_paint.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

std::uint32_t low_word(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFU); }
std::uint32_t high_word(std::uintptr_t value) { return static_cast<std::uint32_t>((value >> 16) & 0xFFFFU); }

// The workers' records are the window's once posted: each is taken back here and freed on return,
// read only when the window has its state.
std::intptr_t take_worker_record(TranslationWindowState* state, std::uint32_t message, std::intptr_t lparam) {
  switch (message) {
    case kTranslationResultMessage: {
      const auto record = adopt_translation_result(lparam);
      if (state && record) on_translation_result(*state, *record);
      return 0;
    }
    case kCaptureOcrResultMessage: {
      const auto record = adopt_record<CaptureOcrResultMsg>(lparam);
      if (state && record) on_recognized_text(*state, *record);
      return 0;
    }
    case kCaptureFinishedMessage: {
      const auto record = adopt_record<CaptureFinishedMsg>(lparam);
      if (state && record) on_capture_done(*state, *record);
      return 0;
    }
    case kPartialTextMessage: {
      const auto record = adopt_record<PartialTextMsg>(lparam);
      if (state && record) on_partial_text(*state, *record);
      return 0;
    }
    default:
      return 0;
  }
}

bool is_worker_message(std::uint32_t message) {
  return message == kTranslationResultMessage || message == kCaptureOcrResultMessage ||
         message == kCaptureFinishedMessage || message == kPartialTextMessage;
}

// The edit is drawn on the window's hover tone with the window's text colour.
std::intptr_t edit_colours(TranslationWindowState& state, std::uintptr_t wparam) {
  const DeviceContext dc{static_cast<std::uint64_t>(wparam)};
  const ToolWindowColors colours = current_tool_window_colors(*state.app);
  const std::uint32_t background = color_to_rgba8(colours.hovered);
  (void)set_bk_color(dc, background);
  (void)set_dc_brush_color(dc, background);
  (void)set_text_color(dc, color_to_rgba8(colours.text));
  return kDcBrush;
}

std::intptr_t hit_test(TranslationWindowState& state, WindowHandle window, std::intptr_t lparam) {
  if (!state.layout) return kHtClient;
  const std::optional<WindowPoint> point = screen_to_client(window, {lparam_x(lparam), lparam_y(lparam)});
  if (!point) return kHtClient;
  return caption_hit_test(point->x, point->y, *state.layout) ? kHtCaption : kHtClient;
}

void take_suggested_rect(TranslationWindowState& state, WindowHandle window, std::uintptr_t wparam,
                         std::intptr_t lparam) {
  if (const auto* suggested = reinterpret_cast<const WindowRect*>(lparam)) {
    (void)set_window_pos(window, ZPlace::Keep, suggested->left, suggested->top, suggested->width(),
                         suggested->height(), kSwpNoActivate | kSwpNoZOrder);
  }
  relayout_translation_window(state, high_word(wparam));
}

// The three messages that must not repaint the frame, whether or not the state exists yet.
std::optional<std::intptr_t> frame_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam) {
  switch (message) {
    case kWmSetText: {
      // Storing the title would redraw the caption; with the style hidden for the moment it does not.
      const std::intptr_t style = get_window_long(window, WindowLong::Style);
      (void)set_window_long(window, WindowLong::Style, style & ~static_cast<std::intptr_t>(kWsVisible));
      const std::intptr_t result = def_window_proc(window, message, wparam, lparam);
      (void)set_window_long(window, WindowLong::Style, style);
      return result;
    }
    case kWmNcCalcSize:
      return 0;  // the whole window is client area
    case kWmNcActivate:
      return def_window_proc(window, message, wparam, -1);
    default:
      return std::nullopt;
  }
}

std::intptr_t with_state(TranslationWindowState& state, WindowHandle window, std::uint32_t message,
                         std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case kWmPaint:
      on_translation_paint(translation_paint_view(state));
      return 0;
    case kWmPrintClient:
      render_translation_surface(translation_paint_view(state), DeviceContext{static_cast<std::uint64_t>(wparam)});
      return 0;
    case kWmEraseBkgnd:
      return 1;
    case kWmDrawItem:
      if (const auto* item = reinterpret_cast<const DrawItem*>(lparam)) {
        draw_translation_control(translation_paint_view(state), *item);
      }
      return 1;
    case kWmClose:
      close_translation_session(state, std::nullopt, true);
      return 0;
    case kWmNcHitTest:
      return hit_test(state, window, lparam);
    case kWmNcLButtonDblClk:
      return 0;  // no maximising
    case kWmCommand:
      on_translation_command(state, low_word(wparam), high_word(wparam));
      return 0;
    case kWmTimer:
      if (wparam != kAutoTranslateTimer) return def_window_proc(window, message, wparam, lparam);
      on_auto_translate_timer(state);
      return 0;
    case kWmCtlColorEdit:
      return edit_colours(state, wparam);
    case kWmMouseMove:
      drag_input_scroll(state, lparam_y(lparam));
      return 0;
    case kWmLButtonDown:
      begin_input_scroll_drag(state, lparam_x(lparam), lparam_y(lparam));
      return 0;
    case kWmLButtonUp:
      (void)release_capture();
      return 0;
    case kWmCaptureChanged:
      if (state.input_thumb_dragged) {
        state.input_thumb_dragged = false;
        invalidate_input_box(state);
      }
      return 0;
    case kWmDpiChanged:
      take_suggested_rect(state, window, wparam, lparam);
      return 0;
    case kWmDwmCompositionChanged:
      apply_window_frame(window);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

TranslationWindowState* translation_parent_state(WindowHandle child) {
  const std::optional<WindowHandle> parent = get_parent(child);
  return parent ? translation_state_of(*parent) : nullptr;
}

std::optional<std::intptr_t> translation_child_paint_message(TranslationWindowState& state, WindowHandle window,
                                                             std::uint32_t message, std::uintptr_t wparam,
                                                             TranslationChildPainter paint) {
  switch (message) {
    case kWmPaint: {
      const PaintStruct ps = begin_paint(window);
      paint(translation_paint_view(state), ps.dc);
      end_paint(window, ps);
      return 0;
    }
    case kWmPrintClient:
      paint(translation_paint_view(state), DeviceContext{static_cast<std::uint64_t>(wparam)});
      return 0;
    case kWmEraseBkgnd:
      return 1;
    case kWmGetDlgCode:
      return kDlgcWantArrows | kDlgcWantChars;
    default:
      return std::nullopt;
  }
}

std::intptr_t translation_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  if (const auto handled = frame_message(window, message, wparam, lparam)) return *handled;
  TranslationWindowState* state = translation_state_of(window);
  if (is_worker_message(message)) return take_worker_record(state, message, lparam);
  if (!state) return def_window_proc(window, message, wparam, lparam);
  return with_state(*state, window, message, wparam, lparam);
}

std::optional<WindowHandle> create_child_control(WindowHandle parent, std::uintptr_t instance,
                                                 std::string_view class_name, std::uintptr_t id, std::uint32_t style) {
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.style = style | kWsChild | kWsVisible;
  if (class_name == kButtonClass) params.style |= kBsOwnerDraw;
  params.x = 0;
  params.y = 0;
  params.width = 1;
  params.height = 1;
  params.parent = parent;
  params.menu_or_id = id;
  params.instance = instance;
  return create_window_ex(params);
}

bool caption_hit_test(std::int32_t x, std::int32_t y, const TranslationLayout& layout) {
  const auto inside = [x, y](std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    return x >= left && x < left + width && y >= top && y < top + height;
  };
  const TranslationRect& bar = layout.title_bar;
  if (!inside(bar.x, bar.y, bar.w, bar.h)) return false;
  for (const TranslationEntry& entry : layout.entries) {
    if (entry.kind == TranslationControl::close) return !inside(entry.x, entry.y, entry.w, entry.h);
  }
  return true;
}

void apply_window_frame(WindowHandle window) {
  (void)dwm_extend_frame_into_client_area(window, DwmMargins{0, 0, 0, 1});
  const std::uint32_t corner = kDwmwcpRound;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&corner);
  (void)dwm_set_window_attribute(window, kDwmwaWindowCornerPreference, {bytes, sizeof(corner)});
}

}  // namespace tavn
