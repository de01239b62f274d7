// SPDX-License-Identifier: Apache-2.0
#include "net/api_error.h"

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_describe.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

ApiResult classify_status(long status, std::string_view body) {
  if (status == 401 || status == 403) return std::unexpected(ApiError{ApiError::Kind::SignedOut, {}, 0});
  // A key given twice leaves the answer meaning two things, and whoever reads it would take the
  // first of them: such a body is no answer.
  auto parsed = parse_json(body, JsonParseOptions{.refuse_duplicate_keys = true});
  if (status >= 200 && status <= 299) {
    if (!parsed) {
      return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, describe_json_error(parsed.error(), body), 0});
    }
    return std::move(*parsed);
  }
  const JsonValue* detail = parsed && parsed->is_object() ? parsed->find("detail") : nullptr;
  std::string message = detail != nullptr && detail->is_string() ? detail->text : std::string(kServiceFailedText);
  return std::unexpected(ApiError{ApiError::Kind::Service, std::move(message), status});
}

ApiResult check_response(const HttpOutcome& outcome) {
  if (!outcome) {
    // Only agents that take statuses as failures give one here; any other failure is the transport's.
    if (outcome.error().status != 0) {
      return std::unexpected(ApiError{ApiError::Kind::Service, std::string(kServiceReturnedErrorText), outcome.error().status});
    }
    return std::unexpected(ApiError{ApiError::Kind::Network, outcome.error().text, 0});
  }
  if (outcome->body_too_long) {
    return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, "response body longer than 10485760 bytes", 0});
  }
  if (!is_valid_utf8(outcome->body)) {
    return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, "response body is not UTF-8", 0});
  }
  return classify_status(outcome->status, outcome->body);
}

std::string net_error_text(const ApiError& error, const UiTextLookup& lookup) {
  switch (error.kind) {
    case ApiError::Kind::Network: return std::string(kNetworkFailedText);
    case ApiError::Kind::OfflineMode: return std::string(kOfflineModeText);
    case ApiError::Kind::CatalogText: return lookup ? lookup(UiLanguage::Zh, error.text) : catalog_text(UiLanguage::Zh, error.text);
    case ApiError::Kind::Message: return error.text;
    case ApiError::Kind::SignedOut: return std::string(kSignedOutText);
    case ApiError::Kind::Conflict: return std::string(kConflictText);
    case ApiError::Kind::Service: return error.text;
    case ApiError::Kind::InvalidResponse: return std::string(kInvalidResponseText);
  }
  return std::string(kInvalidResponseText);
}

}  // namespace tavn
