// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the service reads of an access token: three dot-separated parts, the middle one base64url
// JSON with the user id and the expiry time.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "account/account_file.h"
#include "ime_core/json/json.h"

namespace tavn {

// The account at one moment: its token, the user id inside it and the account revision then (0
// for a record read from the file and not stored yet).
struct AccountIdentity {
  std::string access_token;
  std::uint64_t user_id = 0;
  std::uint64_t revision = 0;

  friend bool operator==(const AccountIdentity&, const AccountIdentity&) = default;
};

// The payload of a token as a JSON object, or nothing: not three non-empty parts, not base64url,
// not one JSON object, or one with a key given twice.
std::optional<JsonValue> token_payload(std::string_view token);

// The identity of a token whose payload has "user_id" written as an integer from 1 to 2^64 - 1.
std::optional<AccountIdentity> token_user_id(std::string_view token, std::uint64_t revision);

// The token to send with a request: none for a signed-out record, a blank token or a payload
// whose numeric "exp" is not later than now; the token in every other case.
std::optional<std::string> usable_access_token(const AccountRecord& record, std::chrono::system_clock::time_point now);

}  // namespace tavn
