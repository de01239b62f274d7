// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records the sync service answers with, read leniently: a wrong type is a default, never a
// failure. Integers count only when written as integers within signed 64 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "net/sync_handle.h"

namespace tavn {

struct RemotePhrase {
  std::string id;
  std::string text;
  std::string shortcut;
  std::int64_t sort_order = 0;
  bool pinned = false;
  std::int64_t rev = 0;
  bool deleted = false;

  friend bool operator==(const RemotePhrase&, const RemotePhrase&) = default;
};

struct RemoteClip {
  std::int64_t id = 0;
  std::string device_id;
  std::string content;
  std::string created_at;

  friend bool operator==(const RemoteClip&, const RemoteClip&) = default;
};

struct DeviceEntry {
  std::string device_id;
  std::string platform;
  std::string name;
  std::string model;
  std::string last_seen_at;
  bool current = false;
  bool revoked = false;

  friend bool operator==(const DeviceEntry&, const DeviceEntry&) = default;
};

// A number written as an integer (optional "-", digits) that fits in signed 64 bits; none for
// anything else, 3.0 and 1e3 included.
std::optional<std::int64_t> json_integer_value(const JsonValue* value);

// The list of an answer: the array under "items" of an object, the answer itself when it is an
// array, none otherwise (also an object without such an array).
const std::vector<JsonValue>* answer_items(const JsonValue& answer);

// The integer "rev" of an object answer; 0 otherwise.
std::int64_t answer_rev(const JsonValue& answer);

// The phrase elements in order; an element that is not an object, or whose "id" is not a non-empty
// string, is skipped.
std::vector<RemotePhrase> read_remote_phrases(const std::vector<JsonValue>& items);

// Every element gives a clip; one that is not an object gives the defaults.
std::vector<RemoteClip> read_remote_clips(const std::vector<JsonValue>& items);

// Every element gives an entry; one that is not an object gives the defaults.
std::vector<DeviceEntry> read_device_entries(const std::vector<JsonValue>& items);

// The health answer: each feature on only when the object's key holds true ("devices", "clip",
// "phrases_v2", "lexicon", "ws"); all off for anything but an object.
SyncHealth read_sync_health_answer(const JsonValue& answer);

// The name, or the platform when the name is empty.
std::string device_label(const DeviceEntry& device);

}  // namespace tavn
