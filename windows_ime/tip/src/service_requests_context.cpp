// SPDX-License-Identifier: Apache-2.0
// What the service is told of where the user types: the caret, the focus, a selection, who
// draws the candidates, and the input language.
#include <algorithm>
#include <array>
#include <limits>

#include "language_profiles.h"
#include "platform/foreground_grant.h"
#include "request_writer.h"
#include "service_pipe_client.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

// A width of two far-apart edges does not fit in 32 bits; the nearest bound is sent instead.
std::int32_t extent(std::int32_t from, std::int32_t to) {
  const std::int64_t size = static_cast<std::int64_t>(to) - from;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool ServicePipeClient::SendCaretRect(const WindowRect& rect, std::uint32_t dpi, bool fallback) {
  json::ObjectWriter request = begin_request("CaretRect");
  request.AddInt("x", rect.left);
  request.AddInt("y", rect.top);
  request.AddInt("w", extent(rect.left, rect.right));
  request.AddInt("h", extent(rect.top, rect.bottom));
  request.AddUInt("dpi", dpi);
  if (fallback) request.AddBool("fallback", true);
  request.End();
  return ExchangeIgnoringReply(Reach::Connects, request, kInputTimeoutMs);
}

bool ServicePipeClient::SendFocusChanged(bool in_password, std::optional<std::u16string_view> host_text,
                                         bool document_start, bool focused) {
  json::ObjectWriter request = begin_request("FocusChanged");
  request.AddBool("in_password", in_password);
  // Nothing of a password field leaves the application.
  if (!in_password && host_text) {
    request.AddUtf16Array("host_utf16", *host_text);
    request.AddBool("document_start", document_start);
  }
  request.AddBool("focused", focused);
  if (focused && !in_password) request.AddUInt("host_window", keyboard_focus_window());
  request.End();
  return ExchangeIgnoringReply(Reach::Connects, request, kInputTimeoutMs);
}

bool ServicePipeClient::SendSelection(std::u16string_view text) {
  json::ObjectWriter request = begin_request("Selection");
  request.AddWideString("text", text);
  request.End();
  return ExchangeIgnoringReply(Reach::Connects, request, kInputTimeoutMs);
}

bool ServicePipeClient::SendSetUiMode(bool host_rendered) {
  json::ObjectWriter request = begin_request("SetUiMode");
  request.AddBool("host_rendered", host_rendered);
  request.End();
  return ExchangeIgnoringReply(Reach::Connects, request, kInputTimeoutMs);
}

bool ServicePipeClient::QueryInputLanguage(std::string_view lang, std::string& lang_out) {
  json::ObjectWriter request = begin_request("InputLanguage");
  if (!lang.empty()) request.AddString("lang", lang);
  request.End();
  json::ValuePtr reply;
  // Changing the language may load its engine first.
  if (!Exchange(Reach::Connects, request, lang.empty() ? kInputTimeoutMs : kLanguageTimeoutMs, reply)) return false;
  std::string type;
  std::string answered;
  if (!reply->GetString("t", type) || type != "InputLanguage" || !reply->GetString("lang", answered)) return false;
  if (!is_profile_language(answered)) return false;
  lang_out = std::move(answered);
  return true;
}

}  // namespace tavn::tip
