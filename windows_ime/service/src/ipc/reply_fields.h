// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reply reader's field readers: one buffered value read as one field of a reply record. Each
// takes its value over (texts and lists are moved out of it) and returns the fault's whole text,
// or nothing when the field was read. Nested records, the server event and the replies of a
// batch are read by the same overload set, so a list or an optional of any of them reads alike.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/json/json_fault_words.h"
#include "ipc/messages.h"

namespace tavn::reply {

using Fault = std::optional<std::string>;

Fault read(JsonValue& value, bool& out);
Fault read(JsonValue& value, std::uint32_t& out);
Fault read(JsonValue& value, std::int32_t& out);
Fault read(JsonValue& value, std::uint64_t& out);
Fault read(JsonValue& value, double& out);
Fault read(JsonValue& value, std::string& out);
Fault read(JsonValue& value, OfflineState& out);
Fault read(JsonValue& value, OcrAvailability& out);
// Records (reply_records.cpp).
Fault read(JsonValue& value, CommitTarget& out);
Fault read(JsonValue& value, HostKey& out);
Fault read(JsonValue& value, Cand& out);
Fault read(JsonValue& value, PreservedKey& out);
Fault read(JsonValue& value, ServiceStatus& out);
Fault read(JsonValue& value, DownloadProgress& out);
Fault read(JsonValue& value, LangStatus& out);
Fault read(JsonValue& value, OfflineSnapshot& out);
// Tagged messages inside a reply (server_event_decoding.cpp, reply_decoders.cpp).
Fault read(JsonValue& value, ServerEvent& out);
Fault read(JsonValue& value, Response& out);

template <class T>
Fault read(JsonValue& value, std::optional<T>& out);
template <class T>
Fault read(JsonValue& value, std::vector<T>& out);

// Null gives nothing; anything else is read as T.
template <class T>
Fault read(JsonValue& value, std::optional<T>& out) {
  if (value.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T inner{};
  if (Fault fault = read(value, inner)) return fault;
  out = std::move(inner);
  return std::nullopt;
}

// An array, its elements in order; the first element that fails ends the list.
template <class T>
Fault read(JsonValue& value, std::vector<T>& out) {
  if (!value.is_array()) return json_invalid_type(value, "a sequence");
  out.clear();
  out.reserve(value.items.size());
  for (JsonValue& item : value.items) {
    T element{};
    if (Fault fault = read(item, element)) return fault;
    out.push_back(std::move(element));
  }
  return std::nullopt;
}

// An enumeration whose variants have no fields: its name as a string, or an object of one member
// whose key is the name and whose value is null or an empty object. `index` is the variant's.
Fault read_plain_enum(const JsonValue& value, std::span<const std::string_view> names, std::size_t& index);

}  // namespace tavn::reply
