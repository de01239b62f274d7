// SPDX-License-Identifier: Apache-2.0
#include "ocr/toolbar_click.h"

#include <optional>
#include <string>
#include <utility>

#include "shared_state/event_hub.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/ui_handle.h"

namespace tavn {
namespace {

// The voice event for the session, or none while its own recording is still being recognised.
std::optional<std::string> voice_click_id(const std::optional<HudVoiceRecord>& voice, std::uint64_t session) {
  const bool own_capture = voice && voice->session == session &&
                           (voice->state == HudVoiceState::Recording || voice->state == HudVoiceState::Finishing);
  if (!own_capture) return "voice_click_start";
  if (voice->state == HudVoiceState::Recording) return "voice_click_stop";
  return std::nullopt;
}

}  // namespace

bool toolbar_click(UiHandle& ui, InputTool tool, bool check_window, std::uint64_t host_window) {
  if (!ui.event_hub) return false;
  // The voice item has a lock of its own that is never held with the state lock: read it first.
  const std::optional<HudVoiceRecord> voice = tool == InputTool::voice ? current_hud_record(ui) : std::nullopt;
  auto state = ui.state.lock();
  if (!state) return false;
  const UiPendingState& registry = **state;
  const std::optional<std::uint64_t> session = ui.event_hub->current_event_session();
  const std::optional<std::uint64_t> focus = ui.focus_probe ? ui.focus_probe(registry) : std::nullopt;
  if (!session || !focus) return false;
  const auto entry = registry.connection_host_windows.find(*session);
  if (entry == registry.connection_host_windows.end()) return false;
  const std::uint64_t window = entry->second;
  // A click meant for one application window must not act in another that took the focus since.
  if (window != *focus || (check_window && window != host_window)) return false;
  std::optional<std::string> id = tool == InputTool::ocr ? std::optional<std::string>("ocr") : voice_click_id(voice, *session);
  if (!id) return false;
  return ui.event_hub->push_session_event(*session, ServerEvent{server_event::InvokeInputTool{std::move(*id), window}});
}

}  // namespace tavn
