// SPDX-License-Identifier: Apache-2.0
#include "platform/capture_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

constexpr const char* kOverlayClass = "TavnTypeCaptureOverlay";
constexpr std::uintptr_t kLivenessTimer = 1;
// Roughly the longest a watched overlay stays up after its check turns false, since the check is
// polled on this timer.
constexpr std::uint32_t kLivenessIntervalMs = 32;
// Dark enough to tell the overlay is there, light enough to see what is under it.
constexpr std::uint8_t kOverlayAlpha = 100;
constexpr std::uint32_t kBackgroundColour = rgb(32, 32, 32);
// The whole window is blended at kOverlayAlpha, 100 of 255 or about 39 %, so this and the frame
// colour also reach the screen mixed with what lies beneath.
constexpr std::uint32_t kSelectionColour = rgb(64, 64, 64);
constexpr std::uint32_t kSelectionFrameColour = rgb(224, 224, 224);
// A release this small or smaller on either side is taken for a click, not a selection.
constexpr std::int32_t kLargestRejectedSide = 15;

// A run starts as Selecting and changes only when a drag is released; a cancelled run therefore
// ends still Selecting. The caller gets a region for Selected alone.
enum class Outcome : std::uint8_t { TooSmall = 0, Selected = 1, Selecting = 2 };

// What one run shares between run_capture_overlay, which fills it before the window exists and
// takes the result after the loop, and the window procedure, which updates it in between. Start,
// current and region are in virtual-screen pixels, not window pixels.
struct CaptureState {
  std::function<bool()> still_valid;
  std::int32_t origin_x = 0;
  std::int32_t origin_y = 0;
  std::int32_t screen_width = 0;
  std::int32_t screen_height = 0;
  std::int32_t start_x = 0;
  std::int32_t start_y = 0;
  std::int32_t current_x = 0;
  std::int32_t current_y = 0;
  Outcome result = Outcome::Selecting;
  CaptureRegion region;
  bool dragging = false;
};

// The overlay's procedure reaches its run through this; one overlay per thread at a time.
thread_local std::unique_ptr<CaptureState> current_capture;

// The region between two virtual-screen points, whichever way the drag went.
CaptureRegion region_between(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // A drag from (300, 200) to (100, 250) gives left 100, top 200, width 200, height 50.
  return CaptureRegion{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

void paint_overlay(WindowHandle window, const CaptureState& state) {
  const PaintStruct paint = begin_paint(window);
  (void)fill_rect(paint.dc, paint.paint, kBackgroundColour);
  if (state.dragging) {
    // Painting is relative to the window, so the origin added to the mouse positions is taken off
    // again: with origin_x -1920, a start_x of -1820 is drawn at 100.
    const CaptureRegion selected = region_between(state.start_x - state.origin_x, state.start_y - state.origin_y,
                                                  state.current_x - state.origin_x, state.current_y - state.origin_y);
    const WindowRect rect{selected.left, selected.top, selected.left + selected.width, selected.top + selected.height};
    (void)fill_rect(paint.dc, rect, kSelectionColour);
    (void)frame_rect(paint.dc, rect, kSelectionFrameColour);
  }
  end_paint(window, paint);
}

// Leaves the result as it is, so the run ends without a region even in the middle of a drag.
void cancel(WindowHandle window) { (void)destroy_window(window); }

std::intptr_t capture_overlay_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) {
  CaptureState* state = current_capture.get();
  // Messages that arrive when no run is in progress on this thread have no state to work on and
  // get the default handling.
  if (state == nullptr) return def_window_proc(window, message, wparam, lparam);
  // The borderless window starts at the virtual screen's origin, so adding that origin turns
  // window positions into virtual-screen ones. The sums mean something only for mouse messages;
  // the other cases ignore them.
  const std::int32_t x = lparam_x(lparam) + state->origin_x;
  const std::int32_t y = lparam_y(lparam) + state->origin_y;
  switch (message) {
    case kWmLButtonDown:
      state->dragging = true;
      // Both ends start at the same point, so a paint before the first move shows an empty
      // selection, not the previous one.
      state->start_x = state->current_x = x;
      state->start_y = state->current_y = y;
      (void)set_capture(window);
      return 0;
    case kWmMouseMove:
      if (state->dragging) {
        state->current_x = x;
        state->current_y = y;
        (void)invalidate_rect(window, std::nullopt, true);
      }
      return 0;
    case kWmLButtonUp:
      (void)release_capture();
      if (state->dragging) {
        state->dragging = false;
        // Measured to the release point itself, which may lie beyond the last move that was
        // handled.
        state->region = region_between(state->start_x, state->start_y, x, y);
        // Both sides must pass: 16 × 16 is accepted, 200 × 15 is not. The smallest accepted side
        // is also the smallest capture_region_bitmap takes.
        const bool large_enough =
            state->region.width > kLargestRejectedSide && state->region.height > kLargestRejectedSide;
        state->result = large_enough ? Outcome::Selected : Outcome::TooSmall;
      }
      (void)destroy_window(window);
      return 0;
    case kWmRButtonDown:
      cancel(window);
      return 0;
    case kWmKeyDown:
      // Heard only while the overlay has the keyboard focus; a watched run relies on the timer
      // instead.
      if (wparam == kVkEscape) cancel(window);
      return 0;
    case kWmTimer:
      // The session may end while the overlay has no focus to hear Escape, so both are polled.
      if (state->still_valid && (!state->still_valid() || (get_async_key_state(kVkEscape) & 0x8000) != 0)) {
        cancel(window);
      }
      return 0;
    case kWmMouseActivate:
      // The click still arrives and can start a drag, but the window being typed in keeps its
      // activation.
      if (state->still_valid) return kMaNoActivate;
      return def_window_proc(window, message, wparam, lparam);
    case kWmPaint:
      paint_overlay(window, *state);
      return 0;
    case kWmDestroy:
      // Ends the message loop in run_capture_overlay; release and cancel both get there by
      // destroying the window.
      post_quit_message(0);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

std::optional<CaptureRegion> run_capture_overlay(std::function<bool()> still_valid) {
  const std::int32_t origin_x = system_metric(kSmXVirtualScreen);
  const std::int32_t origin_y = system_metric(kSmYVirtualScreen);
  const std::int32_t width = system_metric(kSmCxVirtualScreen);
  const std::int32_t height = system_metric(kSmCyVirtualScreen);
  if (width <= 0 || height <= 0) return std::nullopt;

  WindowClass overlay_class;
  overlay_class.name = kOverlayClass;
  overlay_class.plain_procedure = capture_overlay_wndproc;
  overlay_class.cursor = load_cursor("IDC_CROSS").value_or(CursorHandle{});
  (void)register_class(std::move(overlay_class));  // registered by an earlier run: that one serves

  // Taken before the move below, after which still_valid can no longer be asked whether it held a
  // check.
  const bool watched = static_cast<bool>(still_valid);
  current_capture.reset();
  // Has to be in place before create_window_ex, because the procedure is already called while the
  // window is being created.
  current_capture = std::make_unique<CaptureState>();
  current_capture->still_valid = std::move(still_valid);
  current_capture->origin_x = origin_x;
  current_capture->origin_y = origin_y;
  current_capture->screen_width = width;
  current_capture->screen_height = height;

  CreateWindowParams params;
  params.class_name = kOverlayClass;
  params.title = kOverlayClass;
  params.style = kWsPopup;
  params.ex_style = kWsExLayered | kWsExToolWindow | kWsExTopmost | (watched ? kWsExNoActivate : 0);
  params.x = origin_x;
  params.y = origin_y;
  params.width = width;
  params.height = height;
  const auto window = create_window_ex(params);
  if (!window) {
    current_capture.reset();
    return std::nullopt;
  }
  (void)set_layered_window_attributes(*window, kOverlayAlpha);
  if (watched) {
    // Without the timer a watched overlay could notice neither Escape nor the end of its session,
    // so the run is given up.
    if (!set_timer(*window, kLivenessTimer, kLivenessIntervalMs)) {
      (void)destroy_window(*window);
      // The quit the destruction posted is this run's; the thread's next loop must not see it.
      WindowMessage quit;
      while (get_message(quit)) (void)dispatch_message(quit);
      current_capture.reset();
      return std::nullopt;
    }
    (void)show_window(*window, kSwShowNoActivate);
  } else {
    (void)show_window(*window, kSwShow);
    (void)set_foreground_window(*window);
  }

  WindowMessage message;
  while (get_message(message)) {
    (void)translate_message(message);
    (void)dispatch_message(message);
  }

  // Moving the state out empties the thread's slot, so late messages find no run and the state is
  // freed on return.
  const std::unique_ptr<CaptureState> finished = std::move(current_capture);
  if (finished->result != Outcome::Selected) return std::nullopt;
  return finished->region;
}

}  // namespace tavn
