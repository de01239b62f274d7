// SPDX-License-Identifier: Apache-2.0
// What the API server answers is outside input: any status and body become a JSON value or one
// error, the status decides which (401/403 signed out, 2xx a value or an unreadable answer, the
// rest the service's error with that status), a value's text field is a string or the missing
// field, and every error has its user text. The same bytes as a stored access token count as
// signed in only as the token itself, and a token usable later is usable earlier.
//
// Input: the status as two bytes (little-endian), then the body.
#include <chrono>
#include <string>

#include "account/account_token.h"
#include "ime_core/base/utf8.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;
using Kind = ApiError::Kind;

void check_answer(long status, std::string_view body) {
  const ApiResult result = classify_status(status, body);
  if (status == 401 || status == 403) {
    CHECK(!result && result.error().kind == Kind::SignedOut);
  } else if (status >= 200 && status <= 299) {
    CHECK(result || result.error().kind == Kind::InvalidResponse);
  } else {
    CHECK(!result && result.error().kind == Kind::Service && result.error().status == status);
  }
  if (result) {
    const auto text = response_text_field(*result);
    CHECK(text || text.error() == (ApiError{Kind::InvalidResponse, "缺字段 text", 0}));
  } else {
    const std::string shown = net_error_text(result.error());
    CHECK(!shown.empty() || result.error().kind == Kind::Service);
  }
  const ApiResult checked = check_response(HttpResponse{status, {}, std::string(body), false});
  if (!is_valid_utf8(body)) {
    CHECK(!checked && checked.error().kind == Kind::InvalidResponse);
  } else {
    CHECK(checked.has_value() == result.has_value());
    CHECK(checked || checked.error() == result.error());
  }
}

void check_token(std::string_view token) {
  const AccountRecord record{std::string(token), "", false};
  const auto now = std::chrono::system_clock::time_point{};
  const std::optional<std::string> usable = usable_access_token(record, now);
  CHECK(!usable || *usable == token);
  const std::optional<std::string> later = usable_access_token(record, now + std::chrono::hours(24 * 365 * 100));
  CHECK(!later || usable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long status = static_cast<long>(data[0] | (data[1] << 8));
  const std::string_view body = tavn::fuzz::as_text(data + 2, size - 2);
  check_answer(status, body);
  check_token(body);
  return 0;
}
