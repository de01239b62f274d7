// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack state of one language that the service sends back for every word-pack action, as
// the settings program reads it. The reader is strict: anything it cannot vouch for makes the
// whole reply unreadable, so the page never shows half of a damaged answer.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::settings_control {

// One pack of the cloud list.
struct WordPackMeta {
  std::string id{};
  std::string lang{};
  std::string name{};
  std::string category{};
  std::string description{};
  std::string sha256{};
  std::int64_t version = 0;
  std::int64_t entry_count = 0;
  std::int64_t size = 0;
  friend bool operator==(const WordPackMeta&, const WordPackMeta&) = default;
};

// One installed pack.
struct Installed {
  std::string id{};
  std::string name{};
  std::string category{};
  std::string description{};
  std::string sha256{};
  std::string etag{};
  std::int64_t version = 0;
  std::int64_t entry_count = 0;
  bool enabled = false;
  std::uint64_t downloaded_at = 0;
  friend bool operator==(const Installed&, const Installed&) = default;
};

// The hot-word list of the language.
struct HotState {
  std::string etag{};
  std::uint64_t refreshed_at = 0;
  std::int64_t entry_count = 0;
  friend bool operator==(const HotState&, const HotState&) = default;
};

struct Snapshot {
  std::string lang{};
  // None when this reply carries no cloud list; an empty list is a list that offers nothing.
  std::optional<std::vector<WordPackMeta>> remote{};
  std::string list_error{};
  std::vector<Installed> installed{};
  std::optional<HotState> hotwords{};
  bool hotwords_enabled = false;
  std::uint64_t overlay_count = 0;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Exactly one JSON object with only JSON white space after it. Keys match exactly; keys of no
// record field are skipped whatever they hold. A field given twice, a value of the wrong type
// (null included, except for "remote" and "hotwords", where it means absent), an integer out of
// the field's range or a missing "lang", "installed", "hotwords_enabled", "overlay_count" or pack
// "id" gives an error naming the field and where it was found.
std::expected<Snapshot, std::string> read_wordpack_snapshot(std::string_view text);

}  // namespace tavn::settings_control
