// SPDX-License-Identifier: Apache-2.0
#pragma once
// The data items the pages list, as the settings program keeps them once loaded: phrases and
// clipboard entries, the signed-in account, devices and backups, word packs and the offered update.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_model {

struct PhraseItem {
  std::string text;
  std::string shortcut;
  bool pinned = false;
  // The phrase's id in phrases.tsv, and its second line: "Pinned" and the abbreviation, joined.
  std::string id{};
  std::string detail{};
  friend bool operator==(const PhraseItem&, const PhraseItem&) = default;
};

struct ClipboardItem {
  std::string text;
  bool pinned = false;
  // Where the copy came from (may be empty) and when, in seconds since 1970 UTC, as the history
  // file stores them.
  std::string src{};
  std::int64_t at = 0;
  friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};

// The signed-in account: "label" is shown in "Signed in: {}", "detail" beneath it.
struct AccountSummary {
  std::string label;
  std::string detail;
  friend bool operator==(const AccountSummary&, const AccountSummary&) = default;
};

struct DeviceItem {
  std::string device_id;
  std::string platform;
  std::string name;
  std::string model;
  std::string last_seen_at;  // ISO 8601 as the service gives it; empty when never seen
  bool current = false;
  bool revoked = false;
  friend bool operator==(const DeviceItem&, const DeviceItem&) = default;
};

// One language's backup in the cloud as the backup list gives it; the text fields as sent.
struct BackupItem {
  std::string lang;
  std::string created_at;
  std::uint64_t size_bytes = 0;
  std::string sha256{};
  std::string device_id{};
  friend bool operator==(const BackupItem&, const BackupItem&) = default;
};

// A word pack as the catalog offers it and as it is installed.
struct WordPackEntry {
  std::string id{};
  std::string name{};
  std::string category{};  // may be empty
  std::string sha256{};
  std::int64_t version = 0;
  std::uint64_t entries = 0;
  bool enabled = true;  // installed packs only
  friend bool operator==(const WordPackEntry&, const WordPackEntry&) = default;
};

// The word-pack page's last answer for one language: the catalog when it was fetched, and what is
// installed.
struct WordPackState {
  std::string lang;
  std::optional<std::vector<WordPackEntry>> catalog;
  std::vector<WordPackEntry> installed;
  friend bool operator==(const WordPackState&, const WordPackState&) = default;
};

struct UpdateOffer {
  std::string version_name;
  friend bool operator==(const UpdateOffer&, const UpdateOffer&) = default;
};

}  // namespace tavn::settings_model
