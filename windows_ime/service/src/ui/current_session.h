// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the windows of the UI thread know of the current input session, read from the session
// registry of the UI handle under its lock, and how they send it an action.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/status_bar_painter.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "shared_state/ui_handle.h"

namespace tavn {

struct CurrentSessionInfo {
  std::uint64_t session = 0;
  Language language = Language::Latin;  // latin when the registry has none for it
  StatusBarVoice voice = StatusBarVoice::Idle;  // only for the session that owns the voice input
  bool owns_voice = false;
  std::uint64_t host_window = 0;  // the application window it last reported, 0 for none
  friend bool operator==(const CurrentSessionInfo&, const CurrentSessionInfo&) = default;
};

// None without a current session, and when the lock was left broken.
std::optional<CurrentSessionInfo> current_session_info(UiHandle& ui);

struct StatusBarSessionState {
  bool recording = false;
  bool voice_active = false;  // recording or finishing
  Language language = Language::Zh;
  friend bool operator==(const StatusBarSessionState&, const StatusBarSessionState&) = default;
};

// Hidden (none) unless this input method types where the user is: the current session's own
// profile flag decides when the registry holds one for it and the window it recorded, if any, is
// the one focused; otherwise whether our input profile is the active one.
std::optional<StatusBarSessionState> status_bar_session_state(UiHandle& ui);

// The action id as an InvokeAction event to the session; false when it is not the current event
// owner (or no sessions are connected).
bool push_invoke_action(UiHandle& ui, std::uint64_t session, std::string_view id);

// PostMessageW as an HRESULT: the last error on failure, E_FAIL when that is 0.
HResult post_message_hr(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn
