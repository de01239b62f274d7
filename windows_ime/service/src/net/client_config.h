#pragma once
// Records the network services keep in the settings store: the client configuration fetched for
// one API base, and the entries of the clipboard history.
#include <cstdint>
#include <optional>
#include <string>

namespace tavn {

// The configuration the service fetched for an API base. Only its version is known here; the
// client-configuration worker owns the rest. The default (zero) applies whenever none belongs to
// the current base.
struct ClientConfig {
  std::uint32_t schema = 0;

  friend bool operator==(const ClientConfig&, const ClientConfig&) = default;
};

// A cached configuration with the base it was fetched from.
struct CachedConfig {
  std::string api_base;
  ClientConfig config;
};

// One entry of the clipboard history.
struct ClipItem {
  std::string text;
  std::int64_t at = 0;  // seconds since 1970 UTC
  bool pinned = false;
  std::optional<std::string> src;

  friend bool operator==(const ClipItem&, const ClipItem&) = default;
};

}  // namespace tavn
