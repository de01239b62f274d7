// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's own minimize, maximize and close buttons: which one the pointer is over, which one
// is held down, and what the window procedure does for each mouse message that concerns them. A
// button acts only when the press and the release both land on it.
#include <array>
#include <cstdint>
#include <optional>

#include "layout/page_layout.h"

namespace tavn::settings_window {

enum class CaptionButton : std::uint8_t { none, minimize, maximize, close };

// The button whose rectangle (minimize, maximize, close, as the layout keeps them) holds the point.
CaptionButton caption_button_at(const std::array<settings_layout::Rect, 3>& buttons, float x, float y);

// HTMINBUTTON, HTMAXBUTTON, HTCLOSE for the buttons; none for none.
std::optional<std::intptr_t> caption_hit_code(CaptionButton button);
// The button a non-client hit code names, else none.
CaptionButton caption_button_of_hit(std::intptr_t code);

// The WM_SYSCOMMAND a button asks for: minimize; restore while maximized, else maximize; close.
std::optional<std::uintptr_t> caption_system_command(CaptionButton button, bool maximized);

// What the procedure does after one message. A response that does not consume the message leaves
// the procedure to go on with its other handling (the default procedure for the non-client
// messages, the client handlers for WM_MOUSEMOVE, WM_LBUTTONUP and WM_CAPTURECHANGED).
struct CaptionResponse {
  bool consumed = false;
  bool repaint = false;
  bool capture = false;      // SetCapture(window)
  bool release = false;      // ReleaseCapture
  bool track_leave = false;  // TrackMouseEvent(TME_LEAVE | TME_NONCLIENT)
  std::optional<std::uintptr_t> command{};  // the WM_SYSCOMMAND wParam to post
  friend bool operator==(const CaptionResponse&, const CaptionResponse&) = default;
};

class CaptionButtons {
 public:
  CaptionButton hovered() const { return hovered_; }
  CaptionButton pressed() const { return pressed_; }

  // WM_NCMOUSEMOVE with its hit code. Over the maximize button the move is not consumed, so the
  // default procedure can offer the system's snap layouts.
  CaptionResponse on_nc_mouse_move(std::intptr_t code);
  // WM_NCLBUTTONDOWN and WM_NCLBUTTONDBLCLK.
  CaptionResponse on_nc_button_down(std::intptr_t code);
  // WM_NCLBUTTONUP: the release belongs to WM_LBUTTONUP under the capture.
  CaptionResponse on_nc_button_up(std::intptr_t code) const;
  CaptionResponse on_nc_mouse_leave();
  // WM_MOUSEMOVE and WM_LBUTTONUP, with the button under the pointer; consumed only while a
  // button is held.
  CaptionResponse on_mouse_move(CaptionButton under);
  CaptionResponse on_button_up(CaptionButton under, bool maximized);
  // WM_CAPTURECHANGED: a held button lets go without acting; never consumed, the client's lost
  // capture runs after it.
  CaptionResponse on_capture_changed();

 private:
  CaptionButton hovered_ = CaptionButton::none;
  CaptionButton pressed_ = CaptionButton::none;
};

}  // namespace tavn::settings_window
