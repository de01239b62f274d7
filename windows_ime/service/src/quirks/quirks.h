// SPDX-License-Identifier: Apache-2.0
#pragma once
// Per-application rules: a built-in table merged with the user's optional quirks.json, looked up
// by process name (exact key, else the longest one-star pattern), and the foreground application's
// state that the session and the clipboard history look rules up for.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "log/log_sink.h"

namespace tavn {

struct Quirk {
  bool no_composition = false;
  bool caret_fallback = false;
  bool passthrough = false;  // keys untouched; the clipboard history records nothing either
  bool no_learning = false;
  bool no_clipboard = false;

  friend bool operator==(const Quirk&, const Quirk&) = default;
};

struct QuirkTable {
  std::uint32_t version = 0;
  std::map<std::string, Quirk> apps;  // bytewise key order

  friend bool operator==(const QuirkTable&, const QuirkTable&) = default;
};

inline constexpr std::string_view kQuirksParseFailed = "兼容表解析失败：";

// The table compiled into the service: terminals and remote desktops pass keys through, editors
// without a usable caret take the fallback, password managers feed neither learning nor the
// clipboard history.
extern const std::string_view kBuiltinQuirksJson;

// A table from a quirks.json text (an object of "version" and "apps", or [version, apps]). Exact
// keys are lower-cased (ASCII), as lookups are; a key given twice in "apps" keeps the later rule.
Result<QuirkTable> load_quirks(std::string_view text);

// The user's quirks.json: an empty table when it cannot be read (silently) or does not parse (one
// WARN "<path>：<error>").
QuirkTable load_quirks_file(const std::filesystem::path& path, LogSink& log);

// The built-in table with each user rule's flags added; a user rule never clears a built-in flag.
QuirkTable merge_quirk_tables(const QuirkTable& builtin, const QuirkTable& user);

// The built-in text, the user's file, merged.
QuirkTable build_quirk_table(const std::filesystem::path& quirks_path, LogSink& log);

// The rule for a process name or image path: its last path part, ASCII lower-cased, by exact key,
// else the longest matching pattern (the first in key order among equally long ones), else neutral.
Quirk quirk_for_process(const QuirkTable& table, std::string_view name);

// The current table behind its lock; readers keep the one they took while a new one is published.
class QuirkTableHolder {
 public:
  explicit QuirkTableHolder(QuirkTable table);
  // A new empty table when the lock is broken, so every lookup is neutral.
  std::shared_ptr<const QuirkTable> handle() const;
  void replace(QuirkTable table);

 private:
  PoisonRwLock<std::shared_ptr<const QuirkTable>> table_;
};

std::shared_ptr<const QuirkTable> quirk_table_handle(const QuirkTableHolder& holder);

// The INFO line of a rebuilt table: "兼容表已变更（<n> 条）".
std::string quirk_table_changed_text(const QuirkTable& table);

}  // namespace tavn
