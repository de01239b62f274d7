// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sync service's replies as the sync page reads them: the health flags, the device list and
// the pairing code. Lenient: a field of another type reads as its empty value, never a failure.
#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "model/page_records.h"
#include "net/sync_handle.h"

namespace tavn::settings_control {

// Each flag on only when the object holds that key with the JSON value true ("true" as text is
// off); all off for anything but an object.
SyncHealth read_health_reply(const JsonValue& reply);

// The devices of an array, or of an object's "items" array, in reply order; anything else is no
// device. An element that is not an object is a device with every field empty; a revoked one is
// left out.
std::vector<settings_model::DeviceItem> read_device_list(const JsonValue& reply);

struct PairingReply {
  std::string code;           // empty when absent or not text
  std::uint32_t seconds = 0;  // "expires_in"; 0 unless a non-negative integer
  friend bool operator==(const PairingReply&, const PairingReply&) = default;
};

// "code" and "expires_in"; a count above 4294967295 (of any length) shows as 4294967295.
PairingReply read_pairing_reply(const JsonValue& reply);

}  // namespace tavn::settings_control
