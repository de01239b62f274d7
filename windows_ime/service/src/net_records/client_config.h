// SPDX-License-Identifier: Apache-2.0
#pragma once
// Records the network services keep in the settings store: the client configuration fetched for
// one API base, and the entries of the clipboard history.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

inline constexpr std::string_view kClientConfigFileName = "client-config.json";

// Whether the API base offers the offline recognition package, and for which platforms. Only the
// settings program decides on it; the service keeps it so the file it writes can tell it.
struct OfflineSdkOffer {
  bool enabled = false;
  std::vector<std::string> platforms;

  friend bool operator==(const OfflineSdkOffer&, const OfflineSdkOffer&) = default;
};

// The configuration the service fetched for an API base. The default (zero) applies whenever none
// belongs to the current base.
struct ClientConfig {
  std::uint32_t schema = 0;
  std::uint64_t config_version = 0;
  std::optional<OfflineSdkOffer> offline_sdk = std::nullopt;

  friend bool operator==(const ClientConfig&, const ClientConfig&) = default;
};

// A cached configuration with the base it was fetched from.
struct CachedConfig {
  std::string api_base;
  ClientConfig config;

  friend bool operator==(const CachedConfig&, const CachedConfig&) = default;
};

// One entry of the clipboard history.
struct ClipItem {
  std::string text;
  std::int64_t at = 0;  // seconds since 1970 UTC
  bool pinned = false;
  std::optional<std::string> src;

  friend bool operator==(const ClipItem&, const ClipItem&) = default;
};

// A configuration object ("schema", "config_version", optional "offline_sdk"; other members
// skipped) or its positional array form of the two numbers. A member given twice, a missing number
// or a number of the wrong type is an error; an "offline_sdk" that is not {"enabled": bool,
// "platforms": [...]} counts as absent, and platforms that are not texts are left out.
Result<ClientConfig> parse_client_config_cache(const JsonValue& value);

// client-config.json: {"api_base": text, "config": configuration} or [api_base, configuration];
// a key given twice anywhere in the file makes it unreadable.
Result<CachedConfig> parse_cached_config_text(std::string_view text);

// client-config.json as the service writes it: indented by two spaces, "api_base" then "config"
// ("schema", "config_version", then "offline_sdk" when the configuration has one).
std::string cached_config_text(const CachedConfig& cached);

}  // namespace tavn
