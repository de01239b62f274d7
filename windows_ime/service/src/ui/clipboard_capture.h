// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host window's side of the clipboard history: the clipboard listener registered at start, and
// what each WM_CLIPBOARDUPDATE does with the copy: read its Unicode text, look up the foreground
// program's rule, capture it into the history and queue it for the user's other devices.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data_files/wall_clock.h"
#include "net_records/clip_upload_queue.h"
#include "platform/window_system/message_loop.h"
#include "store/settings_store.h"

namespace tavn {

inline constexpr std::string_view kClipboardListenerFailed = "剪贴板监听挂载失败，剪贴板历史不可用";
inline constexpr int kClipboardOpenAttempts = 5;
inline constexpr std::chrono::milliseconds kClipboardRetryPause{20};

// What password managers and other programs register and put beside a copy that no clipboard
// monitor may keep. Only their presence counts: a copy that carries any of them is left alone.
inline constexpr std::array<std::string_view, 3> kClipboardOptOutFormats = {
    "ExcludeClipboardContentFromMonitorProcessing", "Clipboard Viewer Ignore", "CanIncludeInClipboardHistory"};

// How the retries wait; tests count the pauses instead of taking them.
using ClipboardSleeper = std::function<void(std::chrono::milliseconds)>;
ClipboardSleeper thread_sleeper();

// Opens the clipboard for owner, five attempts with a 20 ms pause after each failure; false when
// all five fail.
bool copy_to_clipboard_retry(WindowHandle owner, const ClipboardSleeper& sleep);

// The pause the clipboard writers retry with: the thread's own sleep unless a test put another.
ClipboardSleeper clipboard_retry_sleeper();
// The same five attempts with clipboard_retry_sleeper().
bool copy_to_clipboard_retry(WindowHandle owner);

// Puts sleep in force for every clipboard writer while it lives (one at a time).
class ScopedClipboardRetrySleeper {
 public:
  explicit ScopedClipboardRetrySleeper(ClipboardSleeper sleep);
  ~ScopedClipboardRetrySleeper();
  ScopedClipboardRetrySleeper(const ScopedClipboardRetrySleeper&) = delete;
  ScopedClipboardRetrySleeper& operator=(const ScopedClipboardRetrySleeper&) = delete;

 private:
  ClipboardSleeper previous_;
};

// The clipboard's Unicode text, the only format read: up to its first NUL, lone surrogates as
// U+FFFD. Nothing when the clipboard stays busy, holds no text or an empty one, or the copy carries
// an opt-out format. The clipboard is closed again on every path after a successful open.
std::optional<std::string> read_clipboard_text(WindowHandle owner, const ClipboardSleeper& sleep);

// The clipboard part of the host window's state.
struct ClipboardCaptureState {
  WindowHandle host;
  std::shared_ptr<SettingsStore> store;
  std::shared_ptr<ClipUploadQueue> sync_link;  // none: nothing is queued for upload
  WallClock clock = system_wall_clock();
  ClipboardSleeper sleep = thread_sleeper();
  // The foreground program's lower-case file name, whose rule decides whether a copy is kept.
  std::function<std::optional<std::string>()> foreground_process;
  bool listening = false;
  std::uint32_t sequence = 0;  // of the last change looked at
};

// The state for a host window, the foreground program asked of the quirks' 300 ms cache.
ClipboardCaptureState clipboard_capture_state(WindowHandle host, std::shared_ptr<SettingsStore> store,
                                              std::shared_ptr<ClipUploadQueue> sync_link);

// Registers the host window as a clipboard listener and takes the current sequence number, so what
// is on the clipboard at start is never captured. A refused registration is the WARN line
// "剪贴板监听挂载失败，剪贴板历史不可用" and no copy is ever recorded. Returns listening.
bool start_clipboard_listener(ClipboardCaptureState& state);

// WM_CLIPBOARDUPDATE: a change not seen yet (its number stored before the read, so a busy
// clipboard is not tried again) is read and, unless the foreground program's rule has
// no_clipboard or passthrough, captured; a capture that changed the history is queued for upload
// when there is a sync link.
void on_clipboard_update(ClipboardCaptureState& state);

}  // namespace tavn
