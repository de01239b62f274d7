// SPDX-License-Identifier: Apache-2.0
#pragma once
// The errors of the service's API calls, how a response becomes a JSON value or one of them, and
// the user texts of each kind.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"
#include "platform/http_client.h"
#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::string_view kNetworkFailedText = "网络连接失败，请检查网络后重试";
inline constexpr std::string_view kOfflineModeText = "单机模式已开启，联网功能不可用";
inline constexpr std::string_view kSignedOutText = "请先登录";
inline constexpr std::string_view kConflictText = "云端内容已更新，请刷新后重试";
inline constexpr std::string_view kInvalidResponseText = "操作失败，请重试";
inline constexpr std::string_view kServiceFailedText = "服务异常";
inline constexpr std::string_view kServiceReturnedErrorText = "服务返回错误";

// Bodies longer than this are not read.
inline constexpr std::size_t kResponseBodyLimit = 10'485'760;

struct ApiError {
  enum class Kind { Network, OfflineMode, CatalogText, Message, SignedOut, Conflict, Service, InvalidResponse };

  Kind kind = Kind::Network;
  // Network: the transport's text; CatalogText: the catalog key; Message and Service: the message;
  // InvalidResponse: what was wrong. Only Message, Service and CatalogText texts reach users.
  std::string text;
  long status = 0;  // Service only

  friend bool operator==(const ApiError&, const ApiError&) = default;
};

using ApiResult = std::expected<JsonValue, ApiError>;

// 401 and 403 sign out; 2xx bodies must be JSON with no key given twice in an object; anything
// else is a Service error with the body's string "detail" as its message, else "服务异常" (also
// when the body gives a key twice).
ApiResult classify_status(long status, std::string_view body);

// The outcome of a request sent on an API agent: a status the transport took as a failure is
// Service "服务返回错误" with that status, any other transport failure Network; a body that is too
// long or not UTF-8 is InvalidResponse; the rest is classify_status.
ApiResult check_response(const HttpOutcome& outcome);

// The user text of an error, always in Chinese: catalog keys are looked up in the zh table of
// lookup, the text catalog's unless given.
std::string net_error_text(const ApiError& error, const UiTextLookup& lookup = {});

}  // namespace tavn
