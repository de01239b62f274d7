// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the sync worker remembers between passes and across restarts, and its file
// sync_state.json: one compact JSON object of six keys in a fixed order, the maps' keys in byte
// order. Only the worker reads or writes it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "log/log_sink.h"

namespace tavn {

inline constexpr std::string_view kSyncStateWriteFailed = "同步水位落盘失败：{}";

// A phrase as it was when last synced.
struct PhraseSnapshot {
  std::string text;
  std::string shortcut;
  std::int64_t sort_order = 0;
  bool pinned = false;

  friend bool operator==(const PhraseSnapshot&, const PhraseSnapshot&) = default;
};

struct SyncState {
  std::int64_t clip_after_id = 0;
  std::int64_t phrases_rev = 0;
  std::map<std::string, PhraseSnapshot> phrases_synced;  // by phrase id
  std::map<std::string, std::int64_t> lexicon_rev;       // by language code
  std::map<std::string, std::string> device_names;       // device id → label
  std::uint64_t last_auto_backup = 0;                    // Unix seconds

  friend bool operator==(const SyncState&, const SyncState&) = default;
};

// The state of a file's text: the object (missing keys default, unknown ones skipped) or the same
// six values as an array in field order, exactly six. A phrase snapshot is an object in both forms
// (unknown keys skipped, missing ones default). Anything else (not JSON, a wrong type, an integer
// outside i64 (u64 for last_auto_backup) or written with a fraction or exponent, an array of
// another length, a key given twice at any level) is the default state.
SyncState parse_sync_state(std::string_view text);

// parse_sync_state of the file; the default state when it is missing or unreadable. Logs nothing.
SyncState read_sync_state(const std::filesystem::path& path);

// {"clip_after_id":…,"phrases_rev":…,"phrases_synced":{…},"lexicon_rev":{…},"device_names":{…},"last_auto_backup":…}
std::string sync_state_text(const SyncState& state);

// Replaces the file atomically, readable by this user only (it holds phrase texts).
Result<void> store_sync_state(const SyncState& state, const std::filesystem::path& path);

// store_sync_state; a failure is the WARN line "同步水位落盘失败：<error>" and the state stays in
// memory for the next write.
void write_sync_state(const SyncState& state, const std::filesystem::path& path, LogSink& log);

}  // namespace tavn
