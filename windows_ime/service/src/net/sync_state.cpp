// SPDX-License-Identifier: Apache-2.0
#include "net/sync_state.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_write.h"

namespace tavn {
namespace {

constexpr std::size_t kFieldCount = 6;

// Each reader answers false for a value of the wrong type, which voids the whole state.

bool read_i64(const JsonValue& value, std::int64_t& out) {
  std::optional<std::int64_t> number = value.is_number() ? value.as_i64() : std::nullopt;
  if (!number) return false;
  out = *number;
  return true;
}

bool read_u64(const JsonValue& value, std::uint64_t& out) {
  std::optional<std::uint64_t> number = value.is_number() ? value.as_u64() : std::nullopt;
  if (!number) return false;
  out = *number;
  return true;
}

bool read_string(const JsonValue& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.text;
  return true;
}

bool read_snapshot(const JsonValue& value, PhraseSnapshot& out) {
  if (!value.is_object()) return false;
  for (const JsonMember& member : value.members) {
    bool ok = true;
    if (member.key == "text") {
      ok = read_string(member.value, out.text);
    } else if (member.key == "shortcut") {
      ok = read_string(member.value, out.shortcut);
    } else if (member.key == "sort_order") {
      ok = read_i64(member.value, out.sort_order);
    } else if (member.key == "pinned") {
      ok = member.value.is_bool();
      if (ok) out.pinned = member.value.boolean;
    }
    if (!ok) return false;
  }
  return true;
}

// A map of the file: an object whose every value the reader takes.
template <typename V, typename ReadValue>
bool read_map(const JsonValue& value, std::map<std::string, V>& out, ReadValue read_value) {
  if (!value.is_object()) return false;
  for (const JsonMember& member : value.members) {
    V entry{};
    if (!read_value(member.value, entry)) return false;
    out.insert_or_assign(member.key, std::move(entry));
  }
  return true;
}

// The field at its place in the file's order (0 clip_after_id ... 5 last_auto_backup).
bool read_field(std::size_t index, const JsonValue& value, SyncState& state) {
  switch (index) {
    case 0:
      return read_i64(value, state.clip_after_id);
    case 1:
      return read_i64(value, state.phrases_rev);
    case 2:
      return read_map(value, state.phrases_synced, read_snapshot);
    case 3:
      return read_map(value, state.lexicon_rev, read_i64);
    case 4:
      return read_map(value, state.device_names, read_string);
    case 5:
      return read_u64(value, state.last_auto_backup);
    default:
      return false;
  }
}

constexpr std::string_view kFieldNames[kFieldCount] = {"clip_after_id", "phrases_rev",  "phrases_synced",
                                                       "lexicon_rev",   "device_names", "last_auto_backup"};

}  // namespace

SyncState parse_sync_state(std::string_view text) {
  // A key given twice anywhere is refused by the parser: no reading of such a file is trusted.
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed) return {};
  SyncState state;
  if (parsed->is_object()) {
    for (const JsonMember& member : parsed->members) {
      for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (member.key == kFieldNames[i] && !read_field(i, member.value, state)) return {};
      }
    }
    return state;
  }
  // The positional form holds all six values, no fewer and no more: in a shorter or longer array
  // no position can be trusted to mean its field.
  if (!parsed->is_array() || parsed->items.size() != kFieldCount) return {};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (!read_field(i, parsed->items[i], state)) return {};
  }
  return state;
}

SyncState read_sync_state(const std::filesystem::path& path) {
  std::optional<std::string> text = read_data_file_or_none(path);
  return text ? parse_sync_state(*text) : SyncState{};
}

std::string sync_state_text(const SyncState& state) {
  std::string out;
  auto sink = std::back_inserter(out);
  fmt::format_to(sink, "{{\"clip_after_id\":{},\"phrases_rev\":{},\"phrases_synced\":{{", state.clip_after_id,
                 state.phrases_rev);
  // std::map orders std::string keys as unsigned bytes, which is the file's key order.
  bool first = true;
  for (const auto& [id, snapshot] : state.phrases_synced) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, id);
    out += ":{\"text\":";
    append_json_string(out, snapshot.text);
    out += ",\"shortcut\":";
    append_json_string(out, snapshot.shortcut);
    fmt::format_to(sink, ",\"sort_order\":{},\"pinned\":{}}}", snapshot.sort_order,
                   snapshot.pinned ? "true" : "false");
  }
  out += "},\"lexicon_rev\":{";
  first = true;
  for (const auto& [language, rev] : state.lexicon_rev) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, language);
    fmt::format_to(sink, ":{}", rev);
  }
  out += "},\"device_names\":{";
  first = true;
  for (const auto& [device, label] : state.device_names) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, device);
    out += ':';
    append_json_string(out, label);
  }
  fmt::format_to(sink, "}},\"last_auto_backup\":{}}}", state.last_auto_backup);
  return out;
}

Result<void> store_sync_state(const SyncState& state, const std::filesystem::path& path) {
  // The atomic write makes every file it writes 0600: the replacement is always a new file.
  return write_file_atomic(path, as_bytes(sync_state_text(state)));
}

void write_sync_state(const SyncState& state, const std::filesystem::path& path, LogSink& log) {
  // The error is the system's text only; the phrase texts of the state never reach the log.
  if (auto stored = store_sync_state(state, path); !stored) {
    log.write(LogLevel::Warn, fmt::format(fmt::runtime(kSyncStateWriteFailed), stored.error()));
  }
}

}  // namespace tavn
