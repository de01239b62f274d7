// SPDX-License-Identifier: Apache-2.0
#include <cstdint>

#include "gfx/tool_window/tool_roles.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "ui/batch_ocr/batch_ocr_commands.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_open_requests.h"
#include "ui/batch_ocr/batch_ocr_painting.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"
#include "ui/batch_ocr/batch_ocr_record.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/text_edit.h"

namespace tavn {
namespace {

std::uint32_t low_word(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFFU); }
std::uint32_t high_word(std::uintptr_t value) { return static_cast<std::uint32_t>((value >> 16) & 0xFFFFU); }

// No caption is painted: the title is stored while the window looks hidden to
// the default procedure.
std::intptr_t set_title_unpainted(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  const std::intptr_t style = get_window_long(window, WindowLong::Style);
  (void)set_window_long(window, WindowLong::Style, style & ~static_cast<std::intptr_t>(kWsVisible));
  const std::intptr_t result = def_window_proc(window, kWmSetText, wparam, lparam);
  (void)set_window_long(window, WindowLong::Style, style);
  return result;
}

std::intptr_t colour_control(const BatchOcrWindow& window, std::uintptr_t wparam, std::intptr_t lparam) {
  const DeviceContext dc{static_cast<std::uint64_t>(wparam)};
  const WindowHandle control{static_cast<std::uint64_t>(lparam)};
  const bool result_pane = batch_ocr_child(window, kBatchResultPaneId) == control;
  const ToolRoles roles = tool_roles(batch_ocr_window_colors(window));
  (void)set_bk_color(dc, colour_ref(result_pane ? roles.panel : roles.window));
  (void)set_text_color(dc, colour_ref(roles.text));
  const std::optional<std::intptr_t>& brush = result_pane ? window.result_brush : window.window_brush;
  return brush.value_or(0);
}

void set_min_track_size(const BatchOcrWindow& window, std::intptr_t lparam) {
  auto* info = reinterpret_cast<MinMaxInfo*>(lparam);
  info->min_track_size = {static_cast<std::int32_t>(740 * window.dpi / 96),
                          static_cast<std::int32_t>(540 * window.dpi / 96)};
}

void move_to_new_dpi(BatchOcrWindow& window, std::uintptr_t wparam, std::intptr_t lparam) {
  window.dpi = low_word(wparam);
  const auto* suggested = reinterpret_cast<const WindowRect*>(lparam);
  (void)set_window_pos(window.hwnd, ZPlace::Keep, suggested->left, suggested->top, suggested->width(),
                       suggested->height(), kSwpNoZOrder | kSwpNoActivate);
  layout_batch_ocr_window(window);
  refresh_batch_ocr_window(window);
}

std::intptr_t hit_test(const BatchOcrWindow& window, std::intptr_t lparam) {
  const std::optional<WindowRect> rect = get_window_rect(window.hwnd);
  if (!rect) return kHtClient;
  return batch_ocr_hit_test(*rect, WindowPoint{lparam_x(lparam), lparam_y(lparam)}, window.dpi);
}

}  // namespace

void dismiss_batch_ocr_card(BatchOcrWindow& window) {
  window.overlay = BatchOverlay::None;
  refresh_batch_ocr_window(window);
  layout_batch_ocr_window(window);
}

void close_batch_ocr_window(BatchOcrWindow& window) {
  if (window.overlay != BatchOverlay::None) {
    dismiss_batch_ocr_card(window);
    return;
  }
  if (window.batch) window.batch->stop.store(true);
  tooltip_hide(*window.tooltip);
  window.pending_sign_in_action.reset();
  (void)kill_timer(window.hwnd, kBatchRefreshTimer);
  (void)show_window(window.hwnd, kSwHide);
}

std::intptr_t batch_ocr_window_proc(WindowHandle hwnd, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam) {
  switch (message) {
    case kWmSetText:
      return set_title_unpainted(hwnd, wparam, lparam);
    case kWmNcCalcSize:
      return 0;  // the whole window rectangle is client area
    case kWmNcActivate:
      return def_window_proc(hwnd, message, wparam, -1);
    default:
      break;
  }
  BatchOcrWindow* window = batch_ocr_record(hwnd);
  if (!window) return def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case kWmDestroy:
      post_quit_message(0);
      return 0;
    case kWmActivate:
      if (low_word(wparam) != 0 && window->batch) (void)load_job_list(*window->batch);
      return def_window_proc(hwnd, message, wparam, lparam);
    case kWmPaint:
      paint_batch_ocr_window_dc(*window);
      return 0;
    case kWmPrintClient:
      paint_batch_ocr_frame(*window, DeviceContext{static_cast<std::uint64_t>(wparam)});
      return 0;
    case kWmClose:
      close_batch_ocr_window(*window);
      return 0;
    case kWmSize:
      layout_batch_ocr_window(*window);
      return 0;
    case kWmWinIniChange:
    case kWmThemeChanged:
      window->colour_key.dark = kBatchNoBrushes;
      refresh_batch_ocr_window(*window);
      return 0;
    case kWmGetMinMaxInfo:
      set_min_track_size(*window, lparam);
      return 0;
    case kWmDrawItem:
      draw_batch_ocr_item(*window, *reinterpret_cast<const DrawItem*>(lparam));
      return 1;
    case kWmEraseBkgnd:
      return 1;
    case kWmNcHitTest:
      return hit_test(*window, lparam);
    case kWmCommand:
      batch_ocr_command(*window, low_word(wparam), high_word(wparam));
      return 0;
    case kWmTimer:
      if (wparam != kBatchRefreshTimer) return def_window_proc(hwnd, message, wparam, lparam);
      refresh_batch_ocr_window(*window);
      return 0;
    case kWmCtlColorEdit:
    case kWmCtlColorStatic:
      return colour_control(*window, wparam, lparam);
    case kWmDpiChanged:
      move_to_new_dpi(*window, wparam, lparam);
      return 0;
    case kBatchOpenRequestsMessage:
      take_open_requests(*window);
      return 0;
    case kBatchSignedInMessage:
      if (window->batch) (void)load_job_list(*window->batch);
      batch_ocr_command(*window, kBatchChooseFilesId, 0);
      return 0;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace tavn
