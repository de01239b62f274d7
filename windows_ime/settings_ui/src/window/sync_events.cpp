// SPDX-License-Identifier: Apache-2.0
#include "window/sync_events.h"

#include <variant>

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

}  // namespace

EventUse apply_sync_overview(SettingsWindowState& state, JobEvent& event) {
  auto* overview = std::get_if<ev::SyncOverview>(&event.payload);
  if (overview == nullptr) return EventUse::dropped;
  settings_model::PageData& data = state.page_data;
  data.sync_devices_available = overview->available;
  data.sync_clipboard_available = overview->features.clip;
  data.sync_phrases_available = overview->features.phrases;
  data.sync_lexicon_available = overview->features.lexicon;
  state.sync_ws_available = overview->features.ws;
  data.devices = std::move(overview->devices);
  return EventUse::applied;
}

EventUse apply_pairing_code(SettingsWindowState& state, JobEvent& event) {
  auto* pairing = std::get_if<ev::PairingCode>(&event.payload);
  if (pairing == nullptr) return EventUse::dropped;
  // The sheet was closed (or another opened) while the code was on its way.
  if (!state.active_sheet || state.active_sheet->kind != settings_model::SheetKind::SyncPairing) {
    return EventUse::dropped;
  }
  state.page_data.pairing_code = std::move(pairing->text);
  return EventUse::applied;
}

}  // namespace tavn::settings_window
