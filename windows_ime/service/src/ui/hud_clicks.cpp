// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_clicks.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/foreground.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/ui_post.h"
#include "ui/pixel_hit.h"

namespace tavn {
namespace {

void repaint(UiState& state) {
  if (state.ui) request_redraw(*state.ui);
}

bool recording_hud_shown(const HudPart& hud) {
  return hud.shown && (hud.kind == kHudRecording || hud.kind == kHudFinishing);
}

// The registry is read and the focus asked under one lock, so the click goes only where the user
// still sees that recording; the event is queued after the locks are released.
bool send_voice_click(UiHandle& ui, std::uint64_t session, std::uint64_t generation, bool cancel) {
  // The voice item first, on its own lock: the two locks are never held together.
  const std::optional<HudVoiceRecord> hud = current_hud_record(ui);
  if (!hud) return false;
  const bool recording = hud->state == HudVoiceState::Recording;
  const bool finishing = hud->state == HudVoiceState::Finishing;
  if (!recording && !(cancel && finishing)) return false;
  if (hud->session != session || hud->capture != generation) return false;
  std::optional<std::uint64_t> window;
  {
    auto state = ui.state.lock();
    if (!state) return false;
    const UiPendingState& registry = **state;
    if (registry.focused_connection != session) return false;
    const auto host = registry.connection_host_windows.find(session);
    if (host == registry.connection_host_windows.end() || !ui.focus_probe) return false;
    if (ui.focus_probe(registry) != host->second) return false;
    window = host->second;
  }
  const std::string_view id = cancel ? "voice_click_cancel" : "voice_click_stop";
  return ui.event_hub &&
         ui.event_hub->push_session_event(session, ServerEvent{server_event::InvokeInputTool{std::string(id), *window}});
}

}  // namespace

HudButton hud_button_at(const HudPart& hud, float x, float y) {
  if (hud.kind == kHudRecording && hud.stop_rect && rect_contains(*hud.stop_rect, x, y)) return HudButton::Stop;
  if ((hud.kind == kHudRecording || hud.kind == kHudFinishing) && hud.cancel_rect &&
      rect_contains(*hud.cancel_rect, x, y)) {
    return HudButton::Cancel;
  }
  return HudButton::None;
}

void hud_left_down(UiState& state, float x, float y) {
  HudPart& hud = state.hud;
  hud.pressed.reset();
  if (!hud.shown || hud.closing) return;
  const HudButton hit = hud_button_at(hud, x, y);
  if (hit == HudButton::None) return;
  hud.pressed = HudPress{hud.session, hit, hud.generation};
  hud.hovered = hit;
  repaint(state);
}

void hud_left_up(UiState& state, float x, float y) {
  HudPart& hud = state.hud;
  const std::optional<HudPress> pressed = std::exchange(hud.pressed, std::nullopt);
  // The press belongs to one recording: a HUD that moved on to another, or is leaving, is not
  // clicked by its release.
  if (pressed && hud.shown && !hud.closing && pressed->session == hud.session &&
      pressed->generation == hud.generation && hud_button_at(hud, x, y) == pressed->button && state.ui) {
    voice_hud_click(*state.ui, pressed->button == HudButton::Cancel, hud.session, hud.generation);
  }
  repaint(state);
}

bool hud_button_command(UiState& state, std::uintptr_t wparam, std::intptr_t lparam) {
  const std::uintptr_t id = wparam & 0xFFFFU;
  std::size_t slot = 0;
  if (id == kHudStopCommand) {
    slot = 0;
  } else if (id == kHudCancelCommand) {
    slot = 1;
  } else {
    return false;
  }
  const HudPart& hud = state.hud;
  const std::optional<WindowHandle>& button = hud.buttons[slot];
  if (!button || static_cast<std::intptr_t>(button->value) != lparam) return false;
  const bool clicked = ((wparam >> 16) & 0xFFFFU) == 0;  // BN_CLICKED
  if (!clicked || hud.closing || !recording_hud_shown(hud) || !state.ui) return true;
  const bool cancel = slot == 1;
  // While the recognition finishes only cancelling is left.
  if (hud.kind == kHudRecording || cancel) voice_hud_click(*state.ui, cancel, hud.session, hud.generation);
  return true;
}

void voice_hud_click(UiHandle& ui, bool cancel, std::uint64_t session, std::uint64_t generation) {
  if (cancel) {
    (void)send_voice_click_cancel(ui, session, generation);
  } else {
    (void)send_voice_click_stop(ui, session, generation);
  }
}

bool send_voice_click_stop(UiHandle& ui, std::uint64_t session, std::uint64_t generation) {
  return send_voice_click(ui, session, generation, false);
}

bool send_voice_click_cancel(UiHandle& ui, std::uint64_t session, std::uint64_t generation) {
  return send_voice_click(ui, session, generation, true);
}

bool target_still_focused(EventHub& hub, std::uint64_t session, std::uint64_t capture, std::uint64_t window) {
  if (!hub.register_event_target(session, capture)) return false;
  const std::optional<std::uint64_t> focus = foreground_focus_window();
  return focus && *focus == window;
}

bool target_still_focused(const OcrSessionTarget& target, std::uint64_t capture) {
  return target.hub && target_still_focused(*target.hub, target.connection_id, capture, target.host_window);
}

}  // namespace tavn
