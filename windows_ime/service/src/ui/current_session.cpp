// SPDX-License-Identifier: Apache-2.0
#include "ui/current_session.h"

#include <string>

#include "shared_state/event_hub.h"
#include "shared_state/hud_voice_record.h"

namespace tavn {
namespace {

StatusBarVoice bar_voice(HudVoiceState state) {
  switch (state) {
    case HudVoiceState::Recording: return StatusBarVoice::Recording;
    case HudVoiceState::Finishing: return StatusBarVoice::Finishing;
    case HudVoiceState::Notice: return StatusBarVoice::Idle;
  }
  return StatusBarVoice::Idle;
}

// The focused session as the state lock shows it, without its voice item.
std::optional<CurrentSessionInfo> focused_session_info(UiHandle& ui) {
  auto state = ui.state.lock();
  if (!state) return std::nullopt;
  const UiPendingState& registry = **state;
  if (!registry.focused_connection) return std::nullopt;
  CurrentSessionInfo info;
  info.session = *registry.focused_connection;
  if (const auto language = registry.connection_languages.find(info.session);
      language != registry.connection_languages.end()) {
    info.language = language->second;
  }
  if (const auto window = registry.connection_host_windows.find(info.session);
      window != registry.connection_host_windows.end()) {
    info.host_window = window->second;
  }
  return info;
}

}  // namespace

std::optional<CurrentSessionInfo> current_session_info(UiHandle& ui) {
  std::optional<CurrentSessionInfo> found = focused_session_info(ui);
  if (!found) return std::nullopt;
  // The voice lock is taken only once the state lock is let go: the two are never held together.
  const std::optional<HudVoiceRecord> voice = current_hud_record(ui);
  found->owns_voice = voice && voice->state != HudVoiceState::Notice && voice->session == found->session;
  if (found->owns_voice) found->voice = bar_voice(voice->state);
  return found;
}

std::optional<StatusBarSessionState> status_bar_session_state(UiHandle& ui) {
  std::optional<std::uint64_t> focused;
  {
    auto state = ui.state.lock();
    if (!state) return std::nullopt;
    const UiPendingState& registry = **state;
    bool shown = registry.profile_active;
    if (const std::optional<std::uint64_t> session = registry.focused_connection) {
      const auto native = registry.connection_native.find(*session);
      const auto window = registry.connection_host_windows.find(*session);
      const bool window_focused = window == registry.connection_host_windows.end() ||
                                  (ui.focus_probe && ui.focus_probe(registry) == window->second);
      if (native != registry.connection_native.end() && window_focused) shown = native->second;
    }
    if (!shown) return std::nullopt;
    focused = registry.focused_connection;
  }
  StatusBarSessionState answer;
  const std::optional<HudVoiceRecord> voice = current_hud_record(ui);
  const bool owns = focused && voice && voice->session == *focused;
  answer.recording = owns && voice->state == HudVoiceState::Recording;
  answer.voice_active = owns && voice->state != HudVoiceState::Notice;
  answer.language = ui.current_language.load();
  return answer;
}

bool push_invoke_action(UiHandle& ui, std::uint64_t session, std::string_view id) {
  if (!ui.event_hub) return false;
  return ui.event_hub->push_session_event(session, server_event::InvokeAction{std::string(id)});
}

HResult post_message_hr(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (post_message(window, message, wparam, lparam)) return kSOk;
  const std::uint32_t error = get_last_error();
  return error == 0 ? kEFail : hresult_from_win32(error);
}

}  // namespace tavn
