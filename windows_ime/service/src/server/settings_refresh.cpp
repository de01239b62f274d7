// SPDX-License-Identifier: Apache-2.0
#include "server/settings_refresh.h"

#include <utility>
#include <vector>

#include "session/candidate_config.h"
#include "session/engine_binding.h"
#include "session/session_life.h"
#include "store/settings_store.h"

namespace tavn {

void refresh_session_settings(Connection& connection) {
  InputSession& session = *connection.session;
  if (!session.context || !session.context->settings) return;
  ServiceContext& context = *session.context;
  SettingsStore& store = *context.settings;
  const std::uint64_t version = store.change_counter.load();
  if (version == session.settings_version) return;
  session.settings_version = version;

  std::shared_ptr<const Settings> next = snapshot_settings(store);
  std::vector<PreservedKey> old_keys = preserved_key_list(*session.settings);
  std::vector<PreservedKey> new_keys = preserved_key_list(*next);
  const bool keys_changed = old_keys != new_keys;
  // A press recorded under the Shift switch must not complete a tap once another key switches.
  if (next->latin_switch_key != LatinSwitchKey::Shift) {
    session.shift_press_at.reset();
    session.shift_other_key = false;
  }
  apply_settings_to_session(session, std::move(next));
  session.phrases = current_settings_handle(store);
  if (context.ui) session.emoji_font = context.ui->emoji_font_available.load();
  quirk_for_focused_app(session);
  if (EngineManager* manager = engine_manager_of(context)) apply_candidate_config(*manager, store);
  if (keys_changed && session.role == SessionRole::Input && context.hub) {
    (void)context.hub->push_current_event(ServerEvent{server_event::PreservedKeys{std::move(new_keys)}});
  }
}

}  // namespace tavn
