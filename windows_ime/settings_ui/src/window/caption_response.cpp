// SPDX-License-Identifier: Apache-2.0
#include "window/caption_response.h"

#include "platform/window_system/window_input.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

void apply_caption_response(WindowHandle window, const CaptionResponse& response) {
  if (response.track_leave) (void)track_mouse_event(kTmeLeave | kTmeNonClient, window);
  if (response.capture) (void)set_capture(window);
  if (response.release) (void)release_capture();
  if (response.repaint) (void)invalidate_rect(window, std::nullopt, false);
  if (response.command) (void)post_message(window, kWmSysCommand, *response.command, 0);
}

}  // namespace tavn::settings_window
