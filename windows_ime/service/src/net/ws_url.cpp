// SPDX-License-Identifier: Apache-2.0
#include "net/ws_url.h"

#include <fmt/format.h>

#include "ime_core/json/json.h"
#include "net/api_url.h"

namespace tavn {
namespace {

// "端口不合法：…" with the reason, or the port.
std::expected<std::uint16_t, std::string> parse_port(std::string_view text) {
  const auto fault = [](std::string_view reason) { return std::unexpected(fmt::format("端口不合法：{}", reason)); };
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return fault("empty");
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return fault("invalid digit");
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Leading zeros never overflow; any other digit past 65535 stays too large.
    if (value > 65535) return fault("too large");
  }
  return static_cast<std::uint16_t>(value);
}

bool loopback_host(std::string_view host) {
  if (host == "127.0.0.1" || host == "::1") return true;
  if (host.size() != 9) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i] >= 'A' && host[i] <= 'Z' ? static_cast<char>(host[i] - 'A' + 'a') : host[i];
    if (c != "localhost"[i]) return false;
  }
  return true;
}

std::string_view string_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && value->is_string() ? std::string_view(value->text) : std::string_view();
}

}  // namespace

std::expected<WsEndpoint, std::string> parse_api_url(std::string_view address) {
  std::string_view rest;
  std::uint16_t port = 0;
  if (address.starts_with("wss://")) {
    rest = address.substr(6);
    port = 443;
  } else if (address.starts_with("ws://")) {
    rest = address.substr(5);
    port = 80;
  } else {
    return std::unexpected(fmt::format("不是 WebSocket 地址：{}", address));
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return std::unexpected(std::string("地址里没有主机名"));

  std::string_view host;
  std::optional<std::string_view> port_text;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::unexpected(std::string("IPv6 地址缺少右括号"));
    host = authority.substr(1, close - 1);
    // Text after the bracket other than ":port" is ignored.
    if (authority.substr(close + 1).starts_with(':')) port_text = authority.substr(close + 2);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
  }
  if (port_text) {
    auto parsed = parse_port(*port_text);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    port = *parsed;
  }
  return WsEndpoint{std::string(host), port};
}

std::string ws_address_target(std::string_view address) {
  const std::size_t scheme = address.find("://");
  const std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  const std::size_t authority_end = rest.find_first_of("/?#");
  if (authority_end == std::string_view::npos) return "/";
  const std::string_view target = rest.substr(authority_end);
  return target.starts_with('/') ? std::string(target) : "/" + std::string(target);
}

std::expected<std::string, std::string> ws_api_base(std::string_view api_base) {
  const std::string base = trim_api_base(api_base);
  const std::string_view b(base);
  const auto refused = [&] { return std::unexpected(fmt::format(fmt::runtime(kApiBaseRefused), base)); };
  if (b.starts_with("https://")) return "wss://" + std::string(b.substr(8));
  if (!b.starts_with("http://")) return refused();
  std::string address = "ws://" + std::string(b.substr(7));
  // Plain text only where it never leaves this machine: tokens ride on these connections.
  const auto endpoint = parse_api_url(address);
  if (!endpoint || !loopback_host(endpoint->host)) return refused();
  return address;
}

std::expected<std::string, std::string> sync_channel_address(std::string_view api_base, std::string_view token) {
  auto base = ws_api_base(api_base);
  if (!base) return base;
  return *base + "/api/v1/sync/ws?token=" + percent_encode_unreserved(token);
}

std::optional<SyncNotice> parse_sync_notice(std::string_view message, std::string_view own_device_id) {
  const auto parsed = parse_json(message);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const std::string_view type = string_member(*parsed, "type");
  if (type == "pong") return std::nullopt;
  const std::string_view origin = string_member(*parsed, "origin_device");
  if (!origin.empty() && origin == own_device_id) return std::nullopt;
  if (type == "clip") return SyncNotice{SyncNotice::Kind::Clip, {}};
  if (type == "phrases") return SyncNotice{SyncNotice::Kind::Phrases, {}};
  if (type == "devices") return SyncNotice{SyncNotice::Kind::Devices, {}};
  if (type == "lexicon") return SyncNotice{SyncNotice::Kind::Lexicon, std::string(string_member(*parsed, "lang"))};
  return std::nullopt;
}

}  // namespace tavn
