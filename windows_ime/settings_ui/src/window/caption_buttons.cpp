// SPDX-License-Identifier: Apache-2.0
#include "window/caption_buttons.h"

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {
namespace {

constexpr std::array<CaptionButton, 3> kButtonsInLayoutOrder = {CaptionButton::minimize, CaptionButton::maximize,
                                                                CaptionButton::close};

}  // namespace

std::optional<std::uintptr_t> caption_system_command(CaptionButton button, bool maximized) {
  switch (button) {
    case CaptionButton::minimize: return kScMinimize;
    case CaptionButton::maximize: return maximized ? kScRestore : kScMaximize;
    case CaptionButton::close: return kScClose;
    case CaptionButton::none: return std::nullopt;
  }
  return std::nullopt;
}

CaptionButton caption_button_at(const std::array<settings_layout::Rect, 3>& buttons, float x, float y) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].contains(x, y)) return kButtonsInLayoutOrder[i];
  }
  return CaptionButton::none;
}

std::optional<std::intptr_t> caption_hit_code(CaptionButton button) {
  switch (button) {
    case CaptionButton::minimize:
      return kHtMinButton;
    case CaptionButton::maximize:
      return kHtMaxButton;
    case CaptionButton::close:
      return kHtClose;
    default:
      return std::nullopt;
  }
}

CaptionButton caption_button_of_hit(std::intptr_t code) {
  for (CaptionButton button : kButtonsInLayoutOrder) {
    if (caption_hit_code(button) == code) return button;
  }
  return CaptionButton::none;
}

CaptionResponse CaptionButtons::on_nc_mouse_move(std::intptr_t code) {
  const CaptionButton button = caption_button_of_hit(code);
  CaptionResponse response;
  if (button == CaptionButton::none) {
    if (pressed_ == CaptionButton::none && hovered_ != CaptionButton::none) {
      hovered_ = CaptionButton::none;
      response.repaint = true;
    }
    return response;
  }
  response.track_leave = true;
  if (pressed_ == CaptionButton::none && hovered_ != button) {
    hovered_ = button;
    response.repaint = true;
  }
  response.consumed = button != CaptionButton::maximize;
  return response;
}

CaptionResponse CaptionButtons::on_nc_button_down(std::intptr_t code) {
  const CaptionButton button = caption_button_of_hit(code);
  if (button == CaptionButton::none) return {};
  CaptionResponse response{.consumed = true, .capture = true};
  response.repaint = hovered_ != button || pressed_ != button;
  hovered_ = button;
  pressed_ = button;
  return response;
}

CaptionResponse CaptionButtons::on_nc_button_up(std::intptr_t code) const {
  return {.consumed = caption_button_of_hit(code) != CaptionButton::none};
}

CaptionResponse CaptionButtons::on_nc_mouse_leave() {
  CaptionResponse response;
  if (pressed_ == CaptionButton::none && hovered_ != CaptionButton::none) {
    hovered_ = CaptionButton::none;
    response.repaint = true;
  }
  return response;
}

CaptionResponse CaptionButtons::on_mouse_move(CaptionButton under) {
  if (pressed_ == CaptionButton::none) return {};
  const CaptionButton hovered = under == pressed_ ? pressed_ : CaptionButton::none;
  CaptionResponse response{.consumed = true, .repaint = hovered != hovered_};
  hovered_ = hovered;
  return response;
}

CaptionResponse CaptionButtons::on_button_up(CaptionButton under, bool maximized) {
  if (pressed_ == CaptionButton::none) return {};
  CaptionResponse response{.consumed = true, .repaint = true, .release = true};
  if (under == pressed_) response.command = caption_system_command(pressed_, maximized);
  pressed_ = CaptionButton::none;
  hovered_ = CaptionButton::none;
  return response;
}

CaptionResponse CaptionButtons::on_capture_changed() {
  if (pressed_ == CaptionButton::none) return {};
  pressed_ = CaptionButton::none;
  hovered_ = CaptionButton::none;
  return {.repaint = true};
}

}  // namespace tavn::settings_window
