// SPDX-License-Identifier: Apache-2.0
#pragma once
// The API path of one device. Its id comes from the server, so it is percent-encoded into a single
// path segment: it can never climb out of /api/v1/devices/, add a segment or start a query.
#include <optional>
#include <string>
#include <string_view>

namespace tavn::settings_control {

inline constexpr std::string_view kDevicesPath = "/api/v1/devices";

// "/api/v1/devices/" and the id with every byte outside A-Z a-z 0-9 - . _ ~ as %XX, then suffix
// ("" or "/revoke"); none for an empty id, "." or "..", which name no device.
std::optional<std::string> device_path(std::string_view device_id, std::string_view suffix = {});

}  // namespace tavn::settings_control
