// SPDX-License-Identifier: Apache-2.0
#pragma once
// version-check.json in the data folder: the outcome of the last update check, which the settings
// program offers from and the service schedules its next check by.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "net/release_info.h"

namespace tavn {

inline constexpr std::string_view kVersionCheckFileName = "version-check.json";

struct UpdateCheck {
  std::string api;      // the API base as the check was given it, trailing "/" kept
  std::string channel;  // the channel key it looked up
  std::uint64_t at = 0;  // Unix seconds of the check
  std::optional<ReleaseInfo> release;  // a usable entry newer than this build

  friend bool operator==(const UpdateCheck&, const UpdateCheck&) = default;
};

// Compact, members in the order api, channel, at, release (null when none).
std::string version_check_json(const UpdateCheck& check);

// "api", "channel" and "at" required, "release" missing or null for none; a key given twice
// anywhere makes the file unreadable. Errors are the reader's messages with line and column.
Result<UpdateCheck> parse_version_check(std::string_view text);

}  // namespace tavn
