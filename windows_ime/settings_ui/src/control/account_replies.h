// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readers of the account service's replies: the send-code timings, the user object, and the
// sign-in and profile replies built on it. Replies come from outside: every shape is read, none
// trusted; a required part missing is the internal error, whose detail is never shown.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "account/account_file.h"
#include "ime_core/json/json.h"
#include "net/api_error.h"

namespace tavn::settings_control {

inline constexpr std::uint32_t kDefaultCodeTtlSecs = 300;
inline constexpr std::uint32_t kDefaultResendAfterSecs = 60;

struct SmsSendReply {
  std::uint32_t ttl_secs = kDefaultCodeTtlSecs;
  std::uint32_t resend_after_secs = kDefaultResendAfterSecs;
  friend bool operator==(const SmsSendReply&, const SmsSendReply&) = default;
};

// "ttlSeconds" and "resendAfter", each its default unless a non-negative integer (then its low 32
// bits): a sign, a fraction, a text or a number past 2^64 - 1 all count as absent.
SmsSendReply read_sms_send_reply(const JsonValue& reply);

// The login a user object describes: "phoneMasked" when it is text on one line (else empty), not signed out,
// the token left empty for the caller. Anything but an object is the internal error.
std::expected<AccountRecord, ApiError> parse_account_user(const JsonValue& user);

// The sign-in reply: the text "token" (required, not blank, on one line) and the object "user"
// (required; absent reads as null); the login carries that token.
std::expected<AccountRecord, ApiError> read_verify_reply(const JsonValue& reply);

// The profile reply: its object "user" (required), the login carrying token.
std::expected<AccountRecord, ApiError> read_profile_reply(const JsonValue& reply, std::string_view token);

}  // namespace tavn::settings_control
