// SPDX-License-Identifier: Apache-2.0
#include "control/sync_replies.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ranges>

#include "net/sync_items.h"

namespace tavn::settings_control {

SyncHealth read_health_reply(const JsonValue& reply) { return read_sync_health_answer(reply); }

std::vector<settings_model::DeviceItem> read_device_list(const JsonValue& reply) {
  std::vector<settings_model::DeviceItem> devices;
  const std::vector<JsonValue>* items = answer_items(reply);
  if (items == nullptr) return devices;
  // entry is a non-const reference so that its strings can be moved into the DeviceItem instead of
  // copied.
  for (DeviceEntry& entry : read_device_entries(*items)) {
    if (entry.revoked) continue;
    devices.push_back(settings_model::DeviceItem{std::move(entry.device_id), std::move(entry.platform),
                                                 std::move(entry.name), std::move(entry.model),
                                                 std::move(entry.last_seen_at), entry.current, false});
  }
  return devices;
}

PairingReply read_pairing_reply(const JsonValue& reply) {
  PairingReply read;
  if (!reply.is_object()) return read;
  const JsonValue* code = reply.find("code");
  // Code and seconds are read independently: a reply without a usable code still gives its
  // seconds, and the other way round.
  if (code != nullptr && code->is_string()) read.code = code->text;
  const JsonValue* seconds = reply.find("expires_in");
  if (seconds == nullptr || !seconds->is_number()) return read;
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  if (const std::optional<std::uint64_t> count = seconds->as_u64()) {
    // Limited before the cast, which would otherwise wrap: 5000000000 reads as 4294967295, not as
    // 705032704.
    read.seconds = static_cast<std::uint32_t>(std::min<std::uint64_t>(*count, kMost));
  } else if (std::ranges::all_of(seconds->text, [](char c) { return c >= '0' && c <= '9'; })) {
    read.seconds = kMost;  // digits beyond 64 bits
  }
  return read;
}

}  // namespace tavn::settings_control
