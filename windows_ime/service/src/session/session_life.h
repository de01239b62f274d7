// SPDX-License-Identifier: Apache-2.0
#pragma once
// An input session from creation to teardown: the editor identity it takes, how settings reach
// it, its host's quirk, the reset of its composition, and what its disconnect releases.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ipc/messages.h"
#include "quirks/foreground_state.h"
#include "session/input_session.h"
#include "session/key_outcome.h"
#include "session/session_reset.h"
#include "store/settings_store.h"

namespace tavn {

// The next editor identity of the service; at the maximum the connection thread ends with
// "editor identity exhausted".
std::uint64_t next_editor_identity(ServiceContext& context);

// A new session of a connection: initial values, the current settings applied, its phrases, the
// UI's emoji font flag, then queries go to the candidate worker and commits wait for the host.
std::unique_ptr<InputSession> create_input_session(const std::shared_ptr<ServiceContext>& context,
                                                   std::uint64_t connection_id);

// A new shared copy of the current settings.
std::shared_ptr<const Settings> snapshot_settings(const SettingsStore& store);
// The phrase table while phrase_enabled is on.
std::shared_ptr<const SessionPhrases> current_settings_handle(const SettingsStore& store);

// The recall flags the engines query with.
std::uint32_t recall_flags(const Settings& settings);

// A settings snapshot reaches the session: the candidate state is reset and the query re-run only
// when a setting that shapes them changed.
void apply_settings_to_session(InputSession& session, std::shared_ptr<const Settings> settings);

// The host's quirk flags (keys passed through during a full-screen game in game mode).
void quirk_for_focused_app(InputSession& session);
void quirk_for_focused_app(InputSession& session, const ForegroundState& foreground);

// Drops the voice session the connection owns, if any: its recognizer is told to cancel, its
// results are no longer sent and the HUD's voice item goes. Nothing while the slot's lock is broken.
void release_voice_owner(VoiceOwnerSlot& slot, std::uint64_t connection_id);

// One entry per configured shortcut in the order of their ids; toggle_lang only while the latin
// switch key is not off.
std::vector<PreservedKey> preserved_key_list(const Settings& settings);

// What the disconnect releases, in order. Sessions of roles event and control skip the input part.
void teardown_input_session(InputSession& session);

}  // namespace tavn
