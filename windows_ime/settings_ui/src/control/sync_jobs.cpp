// SPDX-License-Identifier: Apache-2.0
#include "control/sync_jobs.h"

#include <optional>
#include <utility>
#include <vector>

#include "account/account_file.h"
#include "control/account_session.h"
#include "control/device_path.h"
#include "control/settings_api.h"
#include "control/sync_replies.h"
#include "dirs/install_dirs.h"
#include "ime_core/json/json_build.h"
#include "model/filled_text.h"
#include "store/settings_store.h"
#include "unicode/char_props.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;
using Kind = ApiError::Kind;

// The one service status that load_sync_page does not report as a failure.
constexpr long kNotFound = 404;

std::string error_text(Kind kind) { return api_error_text(ApiError{kind, {}, 0}); }

std::string catalog(std::string_view key) { return localized_text(current_ui_string_tables(), key); }

JobEvent done(std::string message) { return JobEvent{std::move(message), ev::Done{}}; }

// Health unavailable, every flag off, no device.
JobEvent overview_failure(ApiError error) { return JobEvent{api_error_text(std::move(error)), ev::SyncOverview{}}; }

// Why an account-bound request cannot go: not signed in, then offline mode.
std::optional<std::string> request_refused(const std::optional<std::string>& token) {
  if (!token) return error_text(Kind::SignedOut);
  if (offline_mode_switch()) return error_text(Kind::OfflineMode);
  return std::nullopt;
}

std::filesystem::path account_bin_path() { return resolve_data_root() / "account.bin"; }

}  // namespace

JobEvent load_sync_page(std::string_view api_base) {
  const std::optional<std::string> token = load_account_state();
  const ApiClient client = settings_api_client(api_base, token);
  // Read before the health request, so with the switch on nothing is sent.
  if (offline_mode_switch()) return overview_failure(ApiError{Kind::OfflineMode, {}, 0});
  SyncHealth health;
  if (ApiResult reply = get_json(client, kSyncHealthPath); reply) {
    health = read_health_reply(*reply);
  } else if (reply.error().kind != Kind::Service || reply.error().status != kNotFound) {
    // A 404 enters neither branch: health keeps its default flags, and the devices check below
    // ends in msg.sync_unavailable. Any other failure ends here with its own text.
    return overview_failure(std::move(reply.error()));
  }
  // The flags that were read still go into the event, although the overview is marked unavailable
  // and lists no device.
  if (!health.devices) return JobEvent{catalog("msg.sync_unavailable"), ev::SyncOverview{{}, false, health}};
  std::vector<settings_model::DeviceItem> devices;
  // Without a token the list stays empty, but the overview is still marked available, since the
  // health did offer devices.
  if (token) {
    // The switch is read again because it may have been turned on while the health request was
    // waiting.
    if (offline_mode_switch()) return overview_failure(ApiError{Kind::OfflineMode, {}, 0});
    ApiResult listed = get_json(client, kDevicesPath);
    if (!listed) return overview_failure(std::move(listed.error()));
    devices = read_device_list(*listed);
  }
  return JobEvent{{}, ev::SyncOverview{std::move(devices), true, health}};
}

JobEvent sync_page_job(std::string_view api_base) { return load_sync_page(api_base); }

JobEvent rename_device_job(std::string_view api_base, std::string_view device_id, std::string_view new_name) {
  // The trimmed copy is both the one checked and the one sent: "  PC " goes out as "PC". A blank
  // name ends the job before the account is even loaded.
  const std::string name(trim_white_space(new_name));
  if (name.empty()) return done(catalog("msg.device_name_empty"));
  const std::optional<std::string> token = load_account_state();
  if (auto refused = request_refused(token)) return done(std::move(*refused));
  const std::optional<std::string> path = device_path(device_id);
  // No path can be built from this id, so no request goes out and the user sees the text for an
  // invalid response.
  if (!path) return done(error_text(Kind::InvalidResponse));
  const ApiResult renamed =
      patch_json(settings_api_client(api_base, token), *path, json_object({{"name", json_string(name)}}));
  if (!renamed) return done(api_error_text(renamed.error()));
  // The reload's event becomes the job's own, so a failure in the reload arrives as a SyncOverview
  // with that failure's message, not as Done.
  return load_sync_page(api_base);
}

JobEvent remove_device_job(const DeviceRemoval& removal) {
  const std::optional<std::string> token = load_account_state();
  // Past this check token holds a value, which the dereference of token further down relies on.
  if (auto refused = request_refused(token)) return done(std::move(*refused));
  const std::optional<std::string> path = device_path(removal.device_id, "/revoke");
  if (!path) return done(error_text(Kind::InvalidResponse));
  const ApiResult revoked = send_api_request(settings_api_client(removal.api_base, token), "POST", *path, nullptr);
  if (!revoked) return done(api_error_text(revoked.error()));
  // The local login is touched only after the revoke request has succeeded; a failed request has
  // already returned and leaves the account file as it was.
  if (removal.this_computer) {
    // The comparison uses the token loaded at the start of the job, so a login stored by someone
    // signing in meanwhile is not removed.
    const auto removed = remove_account_if_token(account_bin_path(), *token);
    if (!removed) return done(removed.error());
    // No reload here, unlike for another device: the login it would use has just been dropped.
    return JobEvent{removal.done_text, ev::AccountChanged{}};
  }
  JobEvent refreshed = load_sync_page(removal.api_base);
  // The done text only fills an empty message. If the reload ended in msg.sync_unavailable or a
  // failure, that text stays and the done text is not shown.
  if (refreshed.message.empty()) refreshed.message = removal.done_text;
  return refreshed;
}

JobEvent pairing_code_job(std::string_view api_base) {
  const std::optional<std::string> token = load_account_state();
  std::string text;
  if (auto refused = request_refused(token)) {
    // reply is declared in the condition and stays in scope in the final else, where it is known
    // to hold a value.
    text = std::move(*refused);
  } else if (ApiResult reply = get_json(settings_api_client(api_base, token), kPairingCodePath); !reply) {
    text = api_error_text(std::move(reply.error()));
  } else {
    const PairingReply pairing = read_pairing_reply(*reply);
    text = settings_model::ui_text_format(current_ui_string_tables(), "msg.pairing_code",
                                          {pairing.code, std::to_string(pairing.seconds)});
  }
  // The event's message stays empty in all three cases; a refusal, a failure and the code itself
  // each travel as the PairingCode text.
  return JobEvent{{}, ev::PairingCode{std::move(text)}};
}

}  // namespace tavn::settings_control
