// SPDX-License-Identifier: Apache-2.0
// The sync page's replies as read: which health values count as on, which list shapes give
// devices, which entries are shown, and the pairing code's seconds.
#include "control/sync_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn::settings_control {
namespace {

using settings_model::DeviceItem;

// Text that does not parse fails the test and carries on with a default JsonValue, because reading
// an empty optional would be undefined.
JsonValue json(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed ? std::move(*parsed) : JsonValue{};
}

// Text, numbers and null do not count as on, so the second reply equals a default SyncHealth. The
// key "phrases" does not stand in for phrases_v2, and an array around the object is not looked
// into.
TEST(SyncReplies, OnlyTheJsonValueTrueTurnsAHealthFlagOn) {
  const struct {
    const char* reply;
    SyncHealth health;
  } cases[] = {
      {R"({"devices":true,"clip":true,"phrases_v2":true,"lexicon":true,"ws":true})", {true, true, true, true, true}},
      {R"({"devices":"true","clip":1,"phrases_v2":null,"lexicon":false})", {}},
      {R"({"devices":true,"phrases":true})", {true, false, false, false, false}},
      {R"([{"devices":true}])", {}},
      {R"("devices")", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_health_reply(json(c.reply)), c.health) << c.reply;
}

// The same entry in both accepted shapes must give the same device. Any other shape, such as an
// object under items or a list under the key devices, gives an empty list and not an error.
TEST(SyncReplies, TheDeviceListIsAnArrayOrAnObjectsItemsArray) {
  const std::vector<DeviceItem> one = {{"d1", "windows", "Desk", "", "", false, false}};
  const struct {
    const char* reply;
    std::vector<DeviceItem> devices;
  } cases[] = {
      {R"([{"device_id":"d1","platform":"windows","name":"Desk"}])", one},
      {R"({"items":[{"device_id":"d1","platform":"windows","name":"Desk"}]})", one},
      {R"({"items":{"device_id":"d1"}})", {}},
      {R"({"devices":[{"device_id":"d1"}]})", {}},
      {R"("d1")", {}},
      {"null", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_device_list(json(c.reply)), c.devices) << c.reply;
}

// Five entries give four devices. "gone" is dropped because revoked is the JSON value true; "c"
// stays because its "true" is text. The number 7 becomes an empty item and holds its place, and
// "c" loses its numeric name and its textual current.
TEST(SyncReplies, RevokedDevicesAreLeftOutAndAnythingElseIsListedInReplyOrder) {
  const std::vector<DeviceItem> devices = read_device_list(json(R"([
    {"device_id":"b","name":"B","model":"M","platform":"android","last_seen_at":"2024-05-01T10:00:00Z","current":true},
    {"device_id":"gone","revoked":true},
    7,
    {"device_id":"c","revoked":"true","current":"yes","name":3},
    {"device_id":"d","revoked":false}
  ])"));
  const std::vector<DeviceItem> expected = {
      {"b", "android", "B", "M", "2024-05-01T10:00:00Z", true, false},
      {},
      {"c", "", "", "", "", false, false},
      {"d", "", "", "", "", false, false},
  };
  EXPECT_EQ(devices, expected);
}

// Values too large are capped: 4294967296 is one past the 32-bit maximum and gives 4294967295, and
// so does a number beyond 64 bits. Whatever is not a plain non-negative integer gives 0, including
// 3e2, although it equals 300.
TEST(SyncReplies, ThePairingCodesSecondsAreANonNegativeIntegerWithinThirtyTwoBits) {
  const struct {
    const char* reply;
    PairingReply pairing;
  } cases[] = {
      {R"({"code":"123456","expires_in":300})", {"123456", 300}},
      {R"({"code":"123456"})", {"123456", 0}},
      {R"({"code":123456,"expires_in":"300"})", {"", 0}},
      {R"({"code":"1","expires_in":2.5})", {"1", 0}},
      {R"({"code":"1","expires_in":-5})", {"1", 0}},
      {R"({"code":"1","expires_in":4294967295})", {"1", 4294967295U}},
      {R"({"code":"1","expires_in":4294967296})", {"1", 4294967295U}},
      {R"({"code":"1","expires_in":99999999999999999999})", {"1", 4294967295U}},
      {R"({"code":"1","expires_in":3e2})", {"1", 0}},
      {R"(["123456"])", {"", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_pairing_reply(json(c.reply)), c.pairing) << c.reply;
}

}  // namespace
}  // namespace tavn::settings_control
