#include "ui/current_session.h"

#include <string>

#include "shared_state/event_hub.h"

namespace tavn {
namespace {

StatusBarVoice bar_voice(VoiceState state) {
  switch (state) {
    case VoiceState::Recording: return StatusBarVoice::Recording;
    case VoiceState::Recognizing: return StatusBarVoice::Finishing;
    case VoiceState::None:
    case VoiceState::Stopped: return StatusBarVoice::Idle;
  }
  return StatusBarVoice::Idle;
}

}  // namespace

std::optional<CurrentSessionInfo> current_session_info(UiHandle& ui) {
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
  info.owns_voice = registry.voice_state.owner == info.session;
  if (info.owns_voice) info.voice = bar_voice(registry.voice_state.state);
  return info;
}

std::optional<StatusBarSessionState> status_bar_session_state(UiHandle& ui) {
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
  StatusBarSessionState answer;
  const VoiceStateRecord& voice = registry.voice_state;
  const bool owns = registry.focused_connection && voice.owner == *registry.focused_connection;
  answer.recording = owns && voice.state == VoiceState::Recording;
  answer.voice_active = owns && (voice.state == VoiceState::Recording || voice.state == VoiceState::Recognizing);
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
