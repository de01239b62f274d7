// SPDX-License-Identifier: Apache-2.0
#pragma once
// The account's background jobs: asking for an SMS code, signing in with it, signing out and
// reading the profile. Each works on copies of its inputs, talks to the API on its own thread and
// ends in one JobEvent; none touches the window.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "account/account_file.h"
#include "control/job_event.h"
#include "net/api_client.h"
#include "net/api_error.h"

namespace tavn::settings_control {

inline constexpr std::string_view kSmsSendPath = "/api/v1/account/sms/send";
inline constexpr std::string_view kSmsVerifyPath = "/api/v1/account/sms/verify";
inline constexpr std::string_view kProfilePath = "/api/v1/account/profile";
inline constexpr std::string_view kLogoutPath = "/api/v1/account/logout";
// The server's contract names the platform and the user agent of the Windows client.
inline constexpr std::string_view kDevicePlatform = "windows";

struct SendCodeInputs {
  std::string api_base;
  std::string phone;  // as typed
};
struct VerifyCodeInputs {
  std::string api_base;
  std::string phone;  // as typed
  std::string code;   // as typed
};
struct SignOutInputs {
  std::string api_base;
  std::string done_text;  // msg.logout_ok in the interface language
};
struct ProfileInputs {
  std::string api_base;
  std::string access_token;
  std::uint64_t request = 0;
};

// SignInStep: sent with the reply's resend delay and msg.sms_sent, else the error's text.
JobEvent send_sms_code(const SendCodeInputs& inputs);
// AccountChanged once account.bin holds the new login; SignInStep with the error's text else.
JobEvent verify_sms_code(const VerifyCodeInputs& inputs);
// AccountChanged with the done text, or the text of a removal that failed.
JobEvent sign_out(const SignOutInputs& inputs);
// ProfileLoaded with the profile or the error, after a refused token was marked signed out.
JobEvent profile_job(const ProfileInputs& inputs);

// The profile of token, the login carrying that token.
std::expected<AccountRecord, ApiError> fetch_profile(const ApiClient& client, std::string_view token);

// A SignedOut refusal of token by the configured API base (settings.json as it is now, trailing "/"
// aside) marks the stored login signed out; error is handed back as it came.
ApiError sign_out_if_rejected(std::string_view api_base, std::string_view token, ApiError error);

}  // namespace tavn::settings_control
