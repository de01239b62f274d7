// SPDX-License-Identifier: Apache-2.0
#include "control/device_path.h"

#include "net/api_url.h"

namespace tavn::settings_control {

// Joins prefix, encoded id and suffix, so "a/b" gives /api/v1/devices/a%2Fb; dot ids are refused
// because encoding leaves dots unchanged.
std::optional<std::string> device_path(std::string_view device_id, std::string_view suffix) {
  if (device_id.empty() || device_id == "." || device_id == "..") return std::nullopt;
  std::string path(kDevicesPath);
  path += '/';
  path += percent_encode_unreserved(device_id);
  path += suffix;
  return path;
}

}  // namespace tavn::settings_control
