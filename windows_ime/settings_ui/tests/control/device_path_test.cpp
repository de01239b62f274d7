// SPDX-License-Identifier: Apache-2.0
// The path of a device the server named: the id stays one segment under /api/v1/devices/, and ids
// that name no device give no path.
#include "control/device_path.h"

#include <gtest/gtest.h>

namespace tavn::settings_control {
namespace {

TEST(DevicePath, TheIdIsPercentEncodedIntoOneSegment) {
  const struct {
    std::string_view id;
    std::string_view suffix;
    const char* path;
  } cases[] = {
      {"0123abcdef", "", "/api/v1/devices/0123abcdef"},
      {"Az09-._~", "/revoke", "/api/v1/devices/Az09-._~/revoke"},
      {"a/../b?x", "", "/api/v1/devices/a%2F..%2Fb%3Fx"},
      {"../../account/logout", "/revoke", "/api/v1/devices/..%2F..%2Faccount%2Flogout/revoke"},
      {"a b#c%d", "", "/api/v1/devices/a%20b%23c%25d"},
      {"...", "", "/api/v1/devices/..."},
      {"设备", "", "/api/v1/devices/%E8%AE%BE%E5%A4%87"},
      {std::string_view("a\0b", 3), "", "/api/v1/devices/a%00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(device_path(c.id, c.suffix), c.path) << c.id;
}

TEST(DevicePath, AnEmptyIdOrADotSegmentNamesNoDevice) {
  for (const std::string_view id : {"", ".", ".."}) {
    EXPECT_EQ(device_path(id), std::nullopt) << id;
    EXPECT_EQ(device_path(id, "/revoke"), std::nullopt) << id;
  }
}

}  // namespace
}  // namespace tavn::settings_control
