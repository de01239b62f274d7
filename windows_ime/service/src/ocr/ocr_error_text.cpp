// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_error_text.h"

#include <fmt/format.h>

#include "ime_core/base/utf8.h"
#include "ocr/ocr_routing.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;

// Maps one ApiError to a finished text for screen captures, a diagnostic for the log and a notice
// for batch pages. The two user mappings differ on purpose-bearing kinds: InvalidResponse reads as
// a network error for a capture but as batch_ocr.failed for a page, and a blank Message gets a
// catalog text only for a capture.
constexpr std::string_view kOfflineModeKey = "msg.offline_mode_on";
constexpr std::string_view kNeedLoginKey = "msg.need_login";
constexpr std::string_view kNetworkKey = "msg.network";
constexpr std::string_view kBatchFailedKey = "batch_ocr.failed";

bool blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

// Only quotes and backslashes are escaped, so a"b becomes "a\"b"; line breaks pass through. Going
// byte by byte is sound for UTF-8, whose multibyte sequences hold no ASCII bytes.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string capture_error_text(const ApiError& error, const UiTables& tables) {
  std::string_view key;
  switch (error.kind) {
    case Kind::OfflineMode: key = kOfflineModeKey; break;
    // The error's text is itself the catalog key here, so it is looked up rather than shown.
    case Kind::CatalogText: key = error.text; break;
    case Kind::Message:
      if (!blank(error.text)) return error.text;
      key = kOfflineErrorKey;
      break;
    case Kind::SignedOut: key = kNeedLoginKey; break;
    case Kind::Network:
    case Kind::Conflict:
    case Kind::Service:
    case Kind::InvalidResponse: key = kNetworkKey; break;
  }
  return std::string(ui_text(tables, key));
}

std::string api_error_diagnostic(const ApiError& error) {
  switch (error.kind) {
    case Kind::Network: return "Network(" + debug_quoted(error.text) + ")";
    case Kind::OfflineMode: return "OfflineMode";
    case Kind::CatalogText: return "CatalogText(" + debug_quoted(error.text) + ")";
    case Kind::Message: return "Message(" + debug_quoted(error.text) + ")";
    case Kind::SignedOut: return "SignedOut";
    case Kind::Conflict: return "Conflict";
    // Doubled braces are fmt's escape for literal ones.
    case Kind::Service: return fmt::format("Service {{ status: {}, message: {} }}", error.status, debug_quoted(error.text));
    case Kind::InvalidResponse: return "InvalidResponse(" + debug_quoted(error.text) + ")";
  }
  return {};
}

std::string ocr_error_notice_key(LogSink& log, const ApiError& error) {
  // Logged first, because the notice loses details such as the status of a Service error.
  log.write(LogLevel::Warn, std::string(kBatchOcrLinePrefix) + api_error_diagnostic(error));
  switch (error.kind) {
    case Kind::OfflineMode: return std::string(kOfflineModeKey);
    case Kind::CatalogText:
    // A key and a finished text are returned alike; the caller gets no mark of which one it is.
    case Kind::Message: return error.text;
    case Kind::SignedOut: return std::string(kNeedLoginKey);
    case Kind::InvalidResponse: return std::string(kBatchFailedKey);
    case Kind::Network:
    case Kind::Conflict:
    case Kind::Service: return std::string(kNetworkKey);
  }
  return {};
}

}  // namespace tavn
