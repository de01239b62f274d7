// SPDX-License-Identifier: Apache-2.0
#include "window/ui_script_run.h"

#include <chrono>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/window_system/dropped_files.h"
#include "platform/window_system/monitor_layout.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/utf_text.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "window/field_texts.h"
#include "window/job_results.h"
#include "window/settings_window_run.h"

namespace tavn::settings_window {
namespace {

constexpr std::uint32_t kModifierKeys[][2] = {
    {kUiCtrl, kVkControl}, {kUiShift, kVkShift}, {kUiAlt, kVkMenu}, {kUiWin, kVkLWin}};

// What the input posted, and what its handling posted in turn (a caption button's command), runs
// before the next command; a bound keeps a window that posts to itself forever from holding the run.
// The window's own loop step runs first, as in the program's loop: keys reach the focus and the
// text fields as they would there.
void settle(WindowHandle window) {
  constexpr int kRounds = 64;
  const auto loop_step = [window](const WindowMessage& message) { return settings_loop_takes(window, message); };
  for (int round = 0; round < kRounds && process_queued_messages(loop_step) > 0; ++round) {
  }
}

WindowPoint on_screen(WindowHandle window, std::int32_t x, std::int32_t y) {
  return client_to_screen(window, {x, y}).value_or(WindowPoint{x, y});
}

void play(WindowHandle, const UiKey& key) {
  for (const auto& [bit, virtual_key] : kModifierKeys) {
    if ((key.modifiers & bit) != 0) key_down(virtual_key);
  }
  press_key(key.virtual_key);
  for (const auto& [bit, virtual_key] : kModifierKeys) {
    if ((key.modifiers & bit) != 0) key_up(virtual_key);
  }
}

void play(WindowHandle, const UiText& text) { type_text(window_system::utf8_to_utf16(text.text)); }

// The layer routes a mouse event when it is injected: the press is handled (a capture taken, say)
// before the release is given, as a user's hand is slower than the window.
void play(WindowHandle window, const UiClick& at) {
  move_mouse(on_screen(window, at.x, at.y));
  settle(window);
  mouse_down(MouseButton::Left);
  settle(window);
  mouse_up(MouseButton::Left);
}

void play(WindowHandle window, const UiDrag& drag) {
  move_mouse(on_screen(window, drag.from_x, drag.from_y));
  settle(window);
  mouse_down(MouseButton::Left);
  settle(window);
  move_mouse(on_screen(window, drag.to_x, drag.to_y));
  settle(window);
  mouse_up(MouseButton::Left);
}

void play(WindowHandle window, const UiWheel& turn) {
  move_mouse(on_screen(window, turn.x, turn.y));
  wheel(turn.notches * 120);
}

void play(WindowHandle, const UiAdvance& advance) { advance_window_clock(advance.milliseconds); }

// The client area to the size asked, the frame around it kept.
void play(WindowHandle window, const UiResize& size) {
  const auto outer = get_window_rect(window);
  const auto inner = get_client_rect(window);
  if (!outer || !inner) return;
  (void)set_window_pos(window, ZPlace::Keep, 0, 0, size.width + outer->width() - inner->width(),
                       size.height + outer->height() - inner->height(), kSwpNoMove | kSwpNoZOrder | kSwpNoActivate);
}

// Every monitor at the new DPI, as when the user changes the scale: the window hears WM_DPICHANGED.
void play(WindowHandle, const UiDpi& dpi) {
  std::vector<Monitor> monitors;
  for (const MonitorHandle handle : enum_display_monitors()) {
    const auto info = monitor_info(handle);
    if (info) monitors.push_back(Monitor{info->rect, info->work, dpi.dpi});
  }
  (void)set_monitors(std::move(monitors));
}

constexpr std::uint32_t kCopyEffect = 1;

// As a file manager drags: enter and a move over the point, then the drop there.
void play(WindowHandle window, const UiDrop& drop) {
  const DragSteps steps{window};
  const DragDataObject data{drop.paths, std::nullopt};
  const WindowPoint at = on_screen(window, drop.x, drop.y);
  std::uint32_t effect = kCopyEffect;
  (void)steps.enter(&data, 0, at, &effect);
  effect = kCopyEffect;
  (void)steps.over(0, at, &effect);
  settle(window);
  effect = kCopyEffect;
  (void)steps.drop(&data, 0, at, &effect);
}

void play(WindowHandle window, const UiDragText& drag) {
  const DragSteps steps{window};
  const DragDataObject data{std::nullopt, window_system::utf8_to_utf16(drag.text)};
  const WindowPoint at = on_screen(window, drag.x, drag.y);
  std::uint32_t effect = kCopyEffect;
  (void)steps.enter(&data, 0, at, &effect);
  effect = kCopyEffect;
  (void)steps.over(0, at, &effect);
  settle(window);
  (void)steps.leave();
}

// Real time passes here, not the window clock: the jobs run on their own threads. Each result
// wakes the window, whose handling may start the next job of a chain (a document's page, then its
// recognition), so the wait ends only when none runs and none is left unheard.
void play(WindowHandle window, const UiWaitJobs& wait) {
  constexpr std::chrono::milliseconds kPoll{10};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.milliseconds);
  settle(window);
  while (!jobs_settled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    settle(window);
  }
}

}  // namespace

std::expected<void, std::string> play_ui_script(WindowHandle window, std::span<const UiCommand> commands,
                                                const std::filesystem::path& frames_dir) {
  // Time moves only when the script says so.
  use_manual_window_clock();
  std::expected<void, std::string> played;
  settle(window);
  for (const UiCommand& command : commands) {
    if (const auto* frame = std::get_if<UiFrame>(&command)) {
      (void)redraw_window(window);
      played = write_frame_with_field_texts(frames_dir / (frame->name + ".png"));
      if (!played) break;
      continue;
    }
    std::visit([window](const auto& step) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(step)>, UiFrame>) play(window, step);
    }, command);
    settle(window);
  }
  // A close first closes an open sheet; the window goes at the next.
  constexpr int kCloses = 4;
  for (int close = 0; close < kCloses && is_window(window); ++close) {
    (void)post_message(window, kWmClose, 0, 0);
    settle(window);
  }
  return played;
}

}  // namespace tavn::settings_window
