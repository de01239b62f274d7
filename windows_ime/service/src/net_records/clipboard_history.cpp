// SPDX-License-Identifier: Apache-2.0
#include "net_records/clipboard_history.h"

#include <fmt/format.h>

#include <algorithm>

#include "data_files/file_transaction.h"
#include "net_records/clipboard_file_sync.h"
#include "data_files/read_data_file.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "settings/settings_file.h"

namespace tavn {

namespace {

// One item of either form, or nothing when a value is of the wrong type or text is missing.
std::optional<ClipItem> read_clip_item(const JsonValue& value) {
  const JsonValue* fields[4] = {nullptr, nullptr, nullptr, nullptr};
  if (value.is_array()) {
    if (value.items.empty() || value.items.size() > 4) return std::nullopt;
    for (std::size_t i = 0; i < value.items.size(); ++i) fields[i] = &value.items[i];
  } else if (value.is_object()) {
    static constexpr std::string_view kNames[] = {"text", "at", "pinned", "src"};
    for (const JsonMember& member : value.members) {
      for (std::size_t i = 0; i < 4; ++i) {
        if (member.key == kNames[i]) fields[i] = &member.value;
      }
    }
  } else {
    return std::nullopt;
  }
  ClipItem item;
  if (fields[0] == nullptr || !fields[0]->is_string()) return std::nullopt;
  item.text = fields[0]->text;
  if (fields[1] != nullptr) {
    std::optional<std::int64_t> at = fields[1]->is_number() ? fields[1]->as_i64() : std::nullopt;
    if (!at) return std::nullopt;
    item.at = *at;
  }
  if (fields[2] != nullptr) {
    if (!fields[2]->is_bool()) return std::nullopt;
    item.pinned = fields[2]->boolean;
  }
  if (fields[3] != nullptr) {
    if (!fields[3]->is_string()) return std::nullopt;
    item.src = fields[3]->text;
  }
  return item;
}

// While the history is over its limit, removes the unpinned item nearest the end among those from
// first on; false when there is none left to remove.
bool evict_oldest_unpinned(ClipboardHistory& history, std::size_t first) {
  auto& items = history.items;
  if (items.size() <= history.limit) return false;
  auto it = items.end();
  const auto stop = items.begin() + static_cast<std::ptrdiff_t>(std::min(first, items.size()));
  while (it != stop && std::prev(it)->pinned) --it;
  if (it == stop) return false;
  items.erase(std::prev(it));
  return true;
}

}  // namespace

std::size_t clip_capacity(std::uint8_t clipboard_limit) { return clipboard_limit == 0 ? 1 : clipboard_limit; }

std::optional<std::vector<ClipItem>> parse_clipboard_text(std::string_view text) {
  auto parsed = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<ClipItem> items;
  items.reserve(parsed->items.size());
  for (const JsonValue& value : parsed->items) {
    std::optional<ClipItem> item = read_clip_item(value);
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return items;
}

std::string clamp_clip_text(std::string_view text) {
  const std::vector<std::size_t> ends = char_end_offsets(text);
  // ends[0] is 0: ends[n] is where the n-th character ends.
  if (ends.size() <= kClipTextMaxChars + 1) return std::string(text);
  return std::string(text.substr(0, ends[kClipTextMaxChars]));
}

void prune_expired_clips(ClipboardHistory& history, std::int64_t now) {
  std::erase_if(history.items, [now](const ClipItem& item) {
    if (item.pinned || item.at >= now) return false;
    const std::uint64_t age = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(item.at);
    return age > static_cast<std::uint64_t>(kClipLifetimeSeconds);
  });
}

void enforce_clip_capacity(ClipboardHistory& history) {
  // The newest item is the one the user copied last: it never makes room for older ones.
  while (evict_oldest_unpinned(history, 1)) {
  }
}

void trim_clip_history(ClipboardHistory& history) {
  while (evict_oldest_unpinned(history, 0)) {
  }
}

ClipboardHistory read_clipboard_history(const std::filesystem::path& path, std::size_t limit, std::int64_t now) {
  ClipboardHistory history;
  history.limit = limit;
  // Before the read: a change that lands between the two then shows as a change next time.
  history.stamp = file_stamp(path);
  std::optional<std::string> text = read_data_file_or_none(path);
  if (!text || !is_valid_utf8(*text)) return history;
  std::optional<std::vector<ClipItem>> items = parse_clipboard_text(*text);
  if (!items) return history;
  for (ClipItem& item : *items) {
    if (trim_unicode_white_space(item.text).empty()) continue;
    item.text = clamp_clip_text(item.text);
    history.items.push_back(std::move(item));
  }
  enforce_clip_capacity(history);
  prune_expired_clips(history, now);
  return history;
}

std::string clipboard_history_text(const ClipboardHistory& history) {
  std::string out = "[";
  for (const ClipItem& item : history.items) {
    if (out.size() > 1) out += ',';
    out += "{\"text\":";
    append_settings_json_string(out, item.text);
    fmt::format_to(std::back_inserter(out), ",\"at\":{},\"pinned\":{}", item.at, item.pinned ? "true" : "false");
    if (item.src && !item.src->empty()) {
      out += ",\"src\":";
      append_settings_json_string(out, *item.src);
    }
    out += '}';
  }
  out += ']';
  return out;
}

Result<void> write_clipboard_history(const ClipboardHistory& history, const std::filesystem::path& path) {
  return replace_data_file(path, as_bytes(clipboard_history_text(history)), kClipboardWriteFailed);
}

bool capture_clipboard_text(SharedClipboardHistory& shared, const ClipCaptureContext& context, std::string_view text,
                            bool skip) {
  if (!context.settings.clipboard_enabled || context.settings.incognito) return false;
  auto locked = shared.lock();
  if (!locked || skip) return false;
  ClipboardHistory& history = **locked;
  const std::int64_t now = std::max<std::int64_t>(unix_seconds(context.clock()), 0);
  std::string kept = clamp_clip_text(text);
  if (trim_unicode_white_space(kept).empty()) return false;
  ClipboardFileChange file_change(history, context.file, now);
  prune_expired_clips(history, now);
  auto& items = history.items;
  const auto same = std::ranges::find(items, kept, &ClipItem::text);
  if (same != items.end()) {
    const bool pinned = same->pinned;
    items.erase(same);
    items.push_front(ClipItem{std::move(kept), now, pinned, std::nullopt});
  } else {
    items.push_front(ClipItem{std::move(kept), now, false, std::nullopt});
    enforce_clip_capacity(history);
  }
  // The error names the failure only: the copied text never reaches the log.
  if (auto written = file_change.save(history); !written) {
    context.log.write(LogLevel::Warn, written.error());
  }
  return true;
}

}  // namespace tavn
