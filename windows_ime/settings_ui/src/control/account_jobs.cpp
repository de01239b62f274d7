// SPDX-License-Identifier: Apache-2.0
#include "control/account_jobs.h"

#include <chrono>
#include <optional>
#include <utility>

#include "control/account_replies.h"
#include "account/account_token.h"
#include "control/account_session.h"
#include "control/settings_api.h"
#include "device/device_id.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "model/filled_text.h"
#include "net/api_agent.h"
#include "net/api_url.h"
#include "settings_file/data_file_paths.h"
#include "settings_file/settings_transaction.h"
#include "shell/form_checks.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;

ApiError invalid(std::string detail) { return ApiError{ApiError::Kind::InvalidResponse, std::move(detail), 0}; }

// The trimmed texts are what is sent; the row actions make the same checks first.
std::expected<std::string, ApiError> checked_phone(std::string_view typed) {
  if (!settings_shell::is_phone_number(typed)) return std::unexpected(invalid("手机号格式不正确"));
  return std::string(trim_unicode_white_space(typed));
}

std::expected<std::string, ApiError> checked_code(std::string_view typed) {
  if (!settings_shell::is_six_digit_code(typed)) return std::unexpected(invalid("验证码应当是 6 位数字"));
  return std::string(trim_unicode_white_space(typed));
}

ApiClient anonymous_client(std::string_view api_base) { return settings_api_client(api_base, std::nullopt); }

ApiError offline_error() { return ApiError{ApiError::Kind::OfflineMode, {}, 0}; }

JobEvent sign_in_failed(ApiError error) {
  return JobEvent{api_error_text(std::move(error)), ev::SignInStep{.sent = false, .resend_after_secs = 0}};
}

std::expected<SmsSendReply, ApiError> request_code(const SendCodeInputs& inputs) {
  if (offline_mode_switch()) return std::unexpected(offline_error());
  std::expected<std::string, ApiError> phone = checked_phone(inputs.phone);
  if (!phone) return std::unexpected(std::move(phone.error()));
  const JsonValue body = json_object({JsonMember{"phone", json_string(std::move(*phone))}});
  ApiResult reply = post_json(anonymous_client(inputs.api_base), kSmsSendPath, body);
  if (!reply) return std::unexpected(std::move(reply.error()));
  return read_sms_send_reply(*reply);
}

JsonValue verify_body(std::string phone, std::string code, DeviceIdentity device) {
  return json_object({
      JsonMember{"phone", json_string(std::move(phone))},
      JsonMember{"code", json_string(std::move(code))},
      JsonMember{"device", json_object({
                               JsonMember{"device_id", json_string(std::move(device.identifier))},
                               JsonMember{"platform", json_string(std::string(kDevicePlatform))},
                               JsonMember{"name", json_string(std::move(device.name))},
                               JsonMember{"model", json_string("")},
                           })},
  });
}

std::expected<AccountRecord, ApiError> request_login(const VerifyCodeInputs& inputs, JsonValue body) {
  ApiResult reply = post_json(anonymous_client(inputs.api_base), kSmsVerifyPath, body);
  if (!reply) return std::unexpected(std::move(reply.error()));
  return read_verify_reply(*reply);
}

}  // namespace

JobEvent send_sms_code(const SendCodeInputs& inputs) {
  std::expected<SmsSendReply, ApiError> sent = request_code(inputs);
  if (!sent) return sign_in_failed(std::move(sent.error()));
  const std::string message =
      settings_model::ui_text_format(current_ui_string_tables(), "msg.sms_sent",
                                     {std::to_string(sent->ttl_secs), std::to_string(sent->resend_after_secs)});
  return JobEvent{message, ev::SignInStep{.sent = true, .resend_after_secs = sent->resend_after_secs}};
}

JobEvent verify_sms_code(const VerifyCodeInputs& inputs) {
  // Read before anything else: the device's first sign-in makes its device.id.
  DeviceIdentity device = device_id();
  if (offline_mode_switch()) return sign_in_failed(offline_error());
  std::expected<std::string, ApiError> phone = checked_phone(inputs.phone);
  if (!phone) return sign_in_failed(std::move(phone.error()));
  std::expected<std::string, ApiError> code = checked_code(inputs.code);
  if (!code) return sign_in_failed(std::move(code.error()));
  std::expected<AccountRecord, ApiError> login = request_login(inputs, verify_body(std::move(*phone), std::move(*code), std::move(device)));
  if (!login) return sign_in_failed(std::move(login.error()));
  // The storage's own texts are shown as they are.
  if (Result<void> stored = store_account_file(settings_file::account_bin_path(), *login); !stored) {
    return JobEvent{std::move(stored.error()), ev::SignInStep{.sent = false, .resend_after_secs = 0}};
  }
  return JobEvent{std::string(), ev::AccountChanged{}};
}

JobEvent sign_out(const SignOutInputs& inputs) {
  const std::filesystem::path path = settings_file::account_bin_path();
  // A login that could not be looked at is still there: saying "signed out" would be untrue.
  Result<std::optional<AccountRecord>> loaded = load_account_locked(path);
  if (!loaded) return JobEvent{std::move(loaded.error()), ev::AccountChanged{}};
  const std::optional<AccountRecord>& stored = *loaded;
  if (!stored) return JobEvent{inputs.done_text, ev::AccountChanged{}};
  const std::optional<std::string> usable = usable_access_token(*stored, std::chrono::system_clock::now());
  if (usable && !offline_mode_switch()) {
    // The server forgetting the session is a courtesy: whatever it answers, the login goes.
    (void)post_without_body(settings_api_client(inputs.api_base, *usable), kLogoutPath);
  }
  std::expected<bool, std::string> removed = remove_account_if_token(path, stored->access_token);
  if (!removed) return JobEvent{std::move(removed.error()), ev::AccountChanged{}};
  return JobEvent{inputs.done_text, ev::AccountChanged{}};
}

std::expected<AccountRecord, ApiError> fetch_profile(const ApiClient& client, std::string_view token) {
  if (offline_mode_switch()) return std::unexpected(offline_error());
  ApiResult reply = get_json(client, kProfilePath);
  if (!reply) return std::unexpected(std::move(reply.error()));
  return read_profile_reply(*reply, token);
}

ApiError sign_out_if_rejected(std::string_view api_base, std::string_view token, ApiError error) {
  if (error.kind != ApiError::Kind::SignedOut) return error;
  const Settings settings = settings_file::read_settings_locked(settings_file::settings_json_path());
  // Another API base's refusal says nothing about the login of the configured one.
  if (trim_api_base(settings.api_base_url) == trim_api_base(api_base)) {
    (void)mark_account_signed_out(settings_file::account_bin_path(), token);
  }
  return error;
}

JobEvent profile_job(const ProfileInputs& inputs) {
  const ApiClient client = settings_api_client(inputs.api_base, inputs.access_token);
  std::expected<AccountRecord, ApiError> profile = fetch_profile(client, inputs.access_token);
  if (!profile) profile = std::unexpected(sign_out_if_rejected(inputs.api_base, inputs.access_token, std::move(profile.error())));
  return JobEvent{std::string(), ev::ProfileLoaded{.api_base = inputs.api_base,
                                                   .access_token = inputs.access_token,
                                                   .profile = std::move(profile),
                                                   .request = inputs.request}};
}

}  // namespace tavn::settings_control
