// SPDX-License-Identifier: Apache-2.0
#pragma once
// WebSocket addresses: the parser of the sync notices' and the speech stream's addresses, the
// sync notification channel's address under the API base, and the notices that channel carries.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "net/api_url.h"  // percent_encode_unreserved, for the token
#include "net_records/sync_signal.h"

namespace tavn {

struct WsEndpoint {
  std::string host;  // an IPv6 literal without its brackets
  std::uint16_t port = 0;

  friend bool operator==(const WsEndpoint&, const WsEndpoint&) = default;
};

// Host and port of a "wss://" (port 443 unless written) or "ws://" (port 80) address; the path,
// query and fragment are not looked at. The error is the message shown to the user.
std::expected<WsEndpoint, std::string> parse_api_url(std::string_view address);

// What follows the authority of a ws or wss address (its path, query and fragment), "/" in front
// when it does not begin with one. The address must have passed parse_api_url.
std::string ws_address_target(std::string_view address);

inline constexpr std::string_view kApiBaseRefused = "API 地址不合法：{}";

// The WebSocket address of the API base: the base without its trailing "/", "https://" made
// "wss://" and "http://" made "ws://" (case-sensitive; ws only towards 127.0.0.1, [::1] or
// localhost, since what the channels carry must not cross a network in clear). Any other base
// gives kApiBaseRefused filled with the base.
std::expected<std::string, std::string> ws_api_base(std::string_view api_base);

// The sync notification channel's address: ws_api_base, then "/api/v1/sync/ws?token=" and the
// token encoded.
std::expected<std::string, std::string> sync_channel_address(std::string_view api_base, std::string_view token);

// The notice a message of the channel carries; nothing for text that is no JSON object, a
// "pong", a notice from this device itself or a type the worker has no use for.
std::optional<SyncNotice> parse_sync_notice(std::string_view message, std::string_view own_device_id);

}  // namespace tavn
