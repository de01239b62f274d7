// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_field.h"

#include <cmath>
#include <string>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::settings_window {
namespace {

constexpr std::uint32_t kPathFieldStyle = kWsChild | kWsVisible | kWsTabStop | kEsAutoHscroll;
// Away from the page fields' ids, which start at their own base and count rows.
constexpr std::uintptr_t kPathFieldId = 0x7F00;

}  // namespace

std::optional<WindowHandle> make_path_field(WindowHandle main_window, const settings_layout::Rect& box, FontHandle font,
                                            std::string_view text) {
  CreateWindowParams params;
  params.class_name = std::string(kEditClass);
  params.style = kPathFieldStyle;
  params.x = static_cast<std::int32_t>(std::lround(box.x));
  params.y = static_cast<std::int32_t>(std::lround(box.y));
  params.width = static_cast<std::int32_t>(std::lround(box.width));
  params.height = static_cast<std::int32_t>(std::lround(box.height));
  params.parent = main_window;
  params.menu_or_id = kPathFieldId;
  const std::optional<WindowHandle> field = create_window_ex(params);
  if (!field) return std::nullopt;
  if (font.value != 0) (void)send_message(*field, kWmSetFont, static_cast<std::uintptr_t>(font.value), 0);
  (void)send_message(*field, kEmSetLimitText, 0, 0);
  set_path_field_text(*field, text);
  return field;
}

void place_path_field(WindowHandle field, const settings_layout::Rect& box) {
  (void)set_window_pos(field, ZPlace::Keep, static_cast<std::int32_t>(std::lround(box.x)),
                       static_cast<std::int32_t>(std::lround(box.y)), static_cast<std::int32_t>(std::lround(box.width)),
                       static_cast<std::int32_t>(std::lround(box.height)), kSwpNoActivate | kSwpNoZOrder);
}

void set_path_field_text(WindowHandle field, std::string_view text) {
  const std::string owned(text);
  (void)send_message(field, kWmSetText, 0, reinterpret_cast<std::intptr_t>(owned.c_str()));
  const auto end = static_cast<std::intptr_t>(owned.size());
  (void)send_message(field, kEmSetSel, static_cast<std::uintptr_t>(end), end);
}

}  // namespace tavn::settings_window
