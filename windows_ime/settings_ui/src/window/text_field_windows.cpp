// SPDX-License-Identifier: Apache-2.0
// The text fields' EDIT windows: made, filled, placed and read through the window system, with
// the window state let go.
#include "window/text_field_windows.h"

#include <algorithm>
#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::settings_window {
namespace {

constexpr std::uint32_t kFieldStyle = kWsChild | kWsVisible | kWsTabStop;
constexpr std::uint32_t kSingleLineStyle = kFieldStyle | kEsAutoHscroll;
constexpr std::uint32_t kMultiLineStyle = kFieldStyle | kEsMultiline | kEsAutoVscroll | kEsWantReturn;

std::uintptr_t font_word(FontHandle font) { return static_cast<std::uintptr_t>(font.value); }

// The region a clip stands for, with its corners ordered as CreateRectRgn orders them.
WindowRect clip_rect(const FieldBox& box, const FieldClip& clip) {
  return WindowRect{0, std::min(clip.top, clip.bottom), box.width, std::max(clip.top, clip.bottom)};
}

}  // namespace

std::optional<WindowHandle> make_field_window(WindowHandle main_window, const FieldCreation& creation) {
  CreateWindowParams params;
  params.ex_style = creation.right_to_left ? kWsExRtlReading : 0;
  params.class_name = std::string(kEditClass);
  params.style = (creation.multiline ? kMultiLineStyle : kSingleLineStyle) | (creation.right_to_left ? kEsRight : 0);
  params.x = creation.box.x;
  params.y = creation.box.y;
  params.width = creation.box.width;
  params.height = creation.box.height;
  params.parent = main_window;
  params.menu_or_id = kTextFieldIdBase + creation.row;
  return create_window_ex(params);
}

void fill_field_window(const FieldFilling& filling) {
  (void)set_window_subclass(filling.window, text_field_subclass_proc, kTextFieldSubclassId, 0);
  if (filling.font.value != 0) (void)send_message(filling.window, kWmSetFont, font_word(filling.font), 1);
  (void)send_message(filling.window, kEmSetLimitText, filling.limit, 0);
  if (filling.text) {
    (void)send_message(filling.window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(filling.text->c_str()));
  }
}

void place_field_window(const FieldPlacement& placement) {
  const WindowHandle window = placement.window;
  if (placement.font.value != 0) (void)send_message(window, kWmSetFont, font_word(placement.font), 0);
  if (!placement.box) return;
  (void)show_window(window, placement.shown ? kSwShow : kSwHide);
  if (!placement.shown) return;
  const FieldBox& box = *placement.box;
  (void)set_window_pos(window, ZPlace::Keep, box.x, box.y, box.width, box.height, kSwpNoActivate | kSwpNoZOrder);
  const std::optional<WindowRect> current = get_window_rgn_box(window);
  if (placement.clip) {
    const WindowRect wanted = clip_rect(box, *placement.clip);
    if (current != wanted) (void)set_window_region(window, WindowRegion{wanted, 0, 0});
  } else if (current) {
    (void)set_window_region(window, std::nullopt);
  }
}

std::string field_window_text(WindowHandle field) {
  const std::intptr_t length = send_message(field, kWmGetTextLength, 0, 0);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  const std::intptr_t copied =
      send_message(field, kWmGetText, buffer.size(), reinterpret_cast<std::intptr_t>(buffer.data()));
  return std::string(buffer.data(), static_cast<std::size_t>(std::clamp<std::intptr_t>(copied, 0, length)));
}

}  // namespace tavn::settings_window
