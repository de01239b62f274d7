// SPDX-License-Identifier: Apache-2.0
#include "control/account_replies.h"

#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn::settings_control {
namespace {

ApiError invalid(std::string detail) { return ApiError{ApiError::Kind::InvalidResponse, std::move(detail), 0}; }

std::uint32_t seconds_or(const JsonValue& reply, std::string_view key, std::uint32_t fallback) {
  const JsonValue* field = reply.find(key);
  if (field == nullptr || !field->is_number()) return fallback;
  const std::optional<std::uint64_t> seconds = field->as_u64();
  return seconds ? static_cast<std::uint32_t>(*seconds) : fallback;
}

// What a reply without the key holds there: null.
const JsonValue& member_or_null(const JsonValue& reply, std::string_view key) {
  static const JsonValue kNull;
  const JsonValue* field = reply.find(key);
  return field != nullptr ? *field : kNull;
}

// account.bin keeps one field per line: a line feed inside a field would shift the fields after it
// and leave a file no program can read.
bool fits_one_line(std::string_view text) { return text.find('\n') == std::string_view::npos; }

}  // namespace

SmsSendReply read_sms_send_reply(const JsonValue& reply) {
  return SmsSendReply{seconds_or(reply, "ttlSeconds", kDefaultCodeTtlSecs),
                      seconds_or(reply, "resendAfter", kDefaultResendAfterSecs)};
}

std::expected<AccountRecord, ApiError> parse_account_user(const JsonValue& user) {
  if (!user.is_object()) return std::unexpected(invalid("缺字段 user"));
  AccountRecord record;
  const JsonValue* phone = user.find("phoneMasked");
  if (phone != nullptr && phone->is_string() && fits_one_line(phone->text)) record.phone_masked = phone->text;
  return record;
}

std::expected<AccountRecord, ApiError> read_verify_reply(const JsonValue& reply) {
  const JsonValue* token = reply.find("token");
  if (token == nullptr || !token->is_string()) return std::unexpected(invalid("缺字段 token"));
  // A login stored with such a token would never read back: the sign-in would say it succeeded
  // and leave the user signed out.
  if (trim_unicode_white_space(token->text).empty() || !fits_one_line(token->text)) {
    return std::unexpected(invalid("token 无效"));
  }
  std::expected<AccountRecord, ApiError> record = parse_account_user(member_or_null(reply, "user"));
  if (record) record->access_token = token->text;
  return record;
}

std::expected<AccountRecord, ApiError> read_profile_reply(const JsonValue& reply, std::string_view token) {
  std::expected<AccountRecord, ApiError> record = parse_account_user(member_or_null(reply, "user"));
  if (record) record->access_token = std::string(token);
  return record;
}

}  // namespace tavn::settings_control
