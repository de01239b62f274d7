// SPDX-License-Identifier: Apache-2.0
// What the sync service sends and what the user types as an API address are outside input: the
// channel's notices, WebSocket addresses, the "x-rev" header and a snapshot's first look before
// upload. The input's first part is the text, the part after a NUL the device id, language code or
// token it is read with.
#include <algorithm>
#include <string>

#include "ime_core/json/json.h"
#include "net/lexicon_sync.h"
#include "net/ws_url.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

// A missing member and one that is not a string both read as empty, so callers can compare without
// a null check. The view points into the parsed object and must not outlive it.
std::string_view string_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && value->is_string() ? std::string_view(value->text) : std::string_view();
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// A refused message ends the check; an accepted one is parsed a second time here, and the notice's
// fields are compared with the raw members.
void check_notice(std::string_view message, std::string_view own_id) {
  const std::optional<SyncNotice> notice = parse_sync_notice(message, own_id);
  if (!notice) return;
  const auto parsed = parse_json(message);
  CHECK(parsed && parsed->is_object());
  const std::string_view type = string_member(*parsed, "type");
  const std::string_view origin = string_member(*parsed, "origin_device");
  // A device must not be notified of its own change, while a message that names no origin may
  // still pass.
  CHECK(origin.empty() || origin != own_id);
  switch (notice->kind) {
    case SyncNotice::Kind::Clip: CHECK(type == "clip" && notice->lang.empty()); break;
    case SyncNotice::Kind::Phrases: CHECK(type == "phrases" && notice->lang.empty()); break;
    case SyncNotice::Kind::Devices: CHECK(type == "devices" && notice->lang.empty()); break;
    case SyncNotice::Kind::Lexicon: CHECK(type == "lexicon" && notice->lang == string_member(*parsed, "lang")); break;
  }
}

void check_address(std::string_view address) {
  const auto endpoint = parse_api_url(address);
  if (!endpoint) {
    const std::string& error = endpoint.error();
    // The accepted errors are a closed list, so a new or reworded message in parse_api_url has to
    // be added here too. The first is compared by prefix only.
    CHECK(error.starts_with("不是 WebSocket 地址：") || error == "地址里没有主机名" || error == "IPv6 地址缺少右括号" ||
          error == "端口不合法：empty" || error == "端口不合法：invalid digit" || error == "端口不合法：too large");
    return;
  }
  const bool tls = address.starts_with("wss://");
  CHECK(tls || address.starts_with("ws://"));
  CHECK(endpoint->host.find_first_of("/?#") == std::string::npos);
  // The host and port written out again read as themselves.
  const bool bracketed = endpoint->host.find(':') != std::string::npos || address.substr(tls ? 6 : 5).starts_with('[');
  const std::string again = std::string(tls ? "wss://" : "ws://") +
                            (bracketed ? "[" + endpoint->host + "]" : endpoint->host) + ":" +
                            std::to_string(endpoint->port) + "/x";
  if (!endpoint->host.empty() || bracketed) {
    const auto reread = parse_api_url(again);
    CHECK(reread && *reread == *endpoint);
  }
  // Holds for an address without a path as well, since a request line needs a target.
  CHECK(ws_address_target(address).starts_with('/'));
}

void check_channel_address(std::string_view base, std::string_view token) {
  const std::string encoded = percent_encode_unreserved(token);
  CHECK(std::all_of(encoded.begin(), encoded.end(), [](char c) { return unreserved(c) || c == '%'; }));
  std::string decoded;
  // An independent decoder: "%2F" takes the digits "2F", appends byte 47 and skips two more
  // characters. The bounds check comes first so that a cut-off escape fails there.
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded += encoded[i];
      continue;
    }
    CHECK(i + 2 < encoded.size());
    decoded += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  CHECK(decoded == token);

  const auto address = sync_channel_address(base, token);
  if (!address) {
    CHECK(address.error().starts_with("API 地址不合法："));
    return;
  }
  // The token comes last and encoded, so an '&' or '#' in it cannot end the parameter early.
  CHECK(address->ends_with("/api/v1/sync/ws?token=" + encoded));
  CHECK(address->starts_with("wss://") || address->starts_with("ws://"));
  // An unencrypted address is accepted only for these two loopback hosts or a host of nine bytes.
  // The parsed host carries no brackets.
  if (address->starts_with("ws://")) {
    const auto endpoint = parse_api_url(*address);
    CHECK(endpoint && (endpoint->host == "127.0.0.1" || endpoint->host == "::1" || endpoint->host.size() == 9));
  }
}

// The value of a decimal integer text with an optional sign, when it is one within i64.
std::optional<std::int64_t> decimal_value(std::string_view text) {
  // The sign is taken off first, so a lone "+" or "-" leaves no digits and gives nothing.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // The limit is tested after each digit, so the wide integer cannot overflow however long the
  // text. 2^63 itself passes the loop because INT64_MIN needs it; without a minus the range test
  // below refuses it.
  __int128 value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    if (value > (static_cast<__int128>(1) << 63)) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

// Malformed, out-of-range and absent values all read as revision 0, the same as a written "0".
void check_rev(std::string_view text) {
  const std::int64_t rev = lexicon_remote_rev(std::string(text));
  const std::optional<std::int64_t> expected = decimal_value(text);
  CHECK(rev == expected.value_or(0));
  CHECK(lexicon_remote_rev(std::nullopt) == 0);
}

void check_snapshot(std::string_view snapshot, std::string_view code) {
  const auto format = lexicon_model_format(snapshot, code);
  if (!format) {
    CHECK(format.error().kind == ApiError::Kind::InvalidResponse);
    CHECK(format.error().text == "词库快照必须是 JSON 对象" || format.error().text == "词库模型版本或语种无效");
    return;
  }
  CHECK(*format == 1 || *format == 2);
  const auto parsed = parse_json(snapshot);
  CHECK(parsed && parsed->is_object() && string_member(*parsed, "lang") == code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit length is needed because a view made from the literal alone would stop at the NUL
  // and be empty.
  const std::vector<std::string_view> parts = fuzz::split_input(fuzz::as_text(data, size), std::string_view("\0", 1), 2);
  const std::string_view text = parts[0];
  // Without a NUL, this default serves as device id, token and language code alike.
  const std::string_view other = parts.size() > 1 ? parts[1] : std::string_view("this-device");
  check_notice(text, other);
  check_address(text);
  check_channel_address(text, other);
  check_rev(text);
  check_snapshot(text, other);
  return 0;
}
