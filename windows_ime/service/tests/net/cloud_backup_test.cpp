// SPDX-License-Identifier: Apache-2.0
// What a cloud backup carries of the settings: their backup form without the device's own keys.
#include "net/cloud_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/settings_backup.h"
#include "settings_fixture/settings_fixture.h"

namespace tavn {
namespace {

// Holds the settings member of a cloud backup against the full serialized settings: its keys must
// be the full list minus kDeviceLocalSettingsKeys, in the same order, and each kept value must
// print the same text. keys_of keeps member order, so the sort check sees the order in which the
// member is written.
std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const JsonMember& member : object.members) keys.push_back(member.key);
  return keys;
}

TEST(CloudBackupSettings, TheMemberLeavesTheFourteenDeviceLocalKeysOutInByteOrder) {
  const Settings record = testdata::full_settings_record();
  const JsonValue whole = serialize_settings(record);
  const JsonValue member = backup_settings_member(record);
  EXPECT_EQ(member.members.size(), 62u);
  const std::vector<std::string> keys = keys_of(member);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // In a sorted list equal keys stand side by side, so no equal neighbours means no key twice.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  std::vector<std::string> kept = keys_of(whole);
  std::erase_if(kept, [](const std::string& key) {
    return std::find(kDeviceLocalSettingsKeys.begin(), kDeviceLocalSettingsKeys.end(), key) != kDeviceLocalSettingsKeys.end();
  });
  EXPECT_EQ(keys, kept);
  for (const JsonMember& m : member.members) EXPECT_EQ(backup_json_text(m.value), backup_json_text(*whole.find(m.key)));
  // Default settings also give 62 members.
  EXPECT_EQ(backup_settings_member(Settings{}).members.size(), 62u);
}

}  // namespace
}  // namespace tavn
