// SPDX-License-Identifier: Apache-2.0
#include "window/offline_status_apply.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "control/account_session.h"
#include "model/offline_page.h"
#include "settings_file/settings_transaction.h"
#include "store/settings_store.h"
#include "window/account_change.h"
#include "window/account_reload.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/service_status_poll.h"
#include "window/settings_save.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

// The capture goes on only for the request still current, on the page still shown, with
// recognition on and its script still offered.
bool capture_may_go_on(const SettingsWindowState& state, const ev::OfflineEnabled& enabled) {
  const settings_model::PageData& data = state.page_data;
  if (state.jobs.capture_request != enabled.request || current_page_id(state) != "offline_ai") return false;
  if (!data.offline_status || !data.offline_status->enabled) return false;
  const std::vector<Language> offered = settings_model::mongolian_scripts_in_use(data);
  return std::ranges::find(offered, enabled.language) != offered.end();
}

}  // namespace

bool apply_offline_status(SettingsWindowState& state, std::uint64_t request, bool final,
                          std::optional<OfflineSnapshot> status) {
  apply_saved_settings(state, settings_file::read_settings_locked(state.settings_path));
  // Before the account check: a refresh whose answer is dropped has still ended.
  if (final && state.jobs.offline_refreshing && state.jobs.offline_refresh_request == request) {
    state.jobs.offline_refreshing = false;
  }
  if (account_changed_check(state)) return false;
  if (request < state.jobs.offline_applied_request) return false;
  state.jobs.offline_applied_request = request;
  if (status) state.page_data.offline_status = std::move(*status);
  reload_offline_offer(state);
  maybe_start_service_status_poll(state);
  return true;
}

EventUse on_offline_status_loaded(SettingsWindowState& state, JobEvent& event) {
  auto& loaded = std::get<ev::OfflineStatusLoaded>(event.payload);
  const bool with_status = loaded.status.has_value();
  if (!apply_offline_status(state, loaded.request, loaded.final, std::move(loaded.status))) return EventUse::dropped;
  state.page_data.offline_status_error = with_status ? std::string() : event.message;
  return EventUse::applied;
}

EventUse on_offline_enabled(SettingsWindowState& state, JobEvent& event) {
  auto& enabled = std::get<ev::OfflineEnabled>(event.payload);
  // Whatever its answer, the capture that asked has stopped waiting; a newer one has its own number.
  if (enabled.request == state.jobs.capture_request) state.page_data.capture_busy = false;
  // The result belongs to the login and service it was asked for; the id is only a hint, the
  // service checks the token. Another one's is stale.
  if (enabled.api_base != state.settings.api_base_url) return EventUse::dropped;
  const std::optional<std::uint64_t> user_id = settings_control::load_account_session(kWindowAccountWait);
  if (!user_id || *user_id != enabled.account_id) return EventUse::dropped;
  state.page_data.capture_result.reset();
  if (!enabled.result) {
    if (!enabled.result.error().empty()) state.toast_text = std::move(enabled.result.error());
    return EventUse::applied;
  }
  // The capture's number is not an offline request number: the answer to switching recognition
  // on is the newest record there is, and status answers asked for before it are older.
  const std::uint64_t newest = ++state.jobs.offline_request;
  (void)apply_offline_status(state, newest, false, std::move(*enabled.result));
  if (capture_may_go_on(state, enabled)) {
    state.page_data.capture_busy = true;
    state.pending_actions.emplace_back(pending::OfflineCaptureTest{enabled.request, enabled.language});
  }
  return EventUse::applied;
}

}  // namespace tavn::settings_window
