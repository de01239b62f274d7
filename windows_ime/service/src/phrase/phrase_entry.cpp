// SPDX-License-Identifier: Apache-2.0
#include "phrase/phrase_entry.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {

std::optional<std::string> normalize_phrase_shortcut(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (trimmed.size() > kPhraseShortcutMaxChars) return std::nullopt;
  std::string shortcut;
  for (char c : trimmed) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    shortcut += c;
  }
  return shortcut;
}

std::optional<PhraseEntry> make_phrase_entry(std::string_view id, std::string_view text, std::string_view shortcut,
                                             std::int64_t sort_order) {
  const std::string_view trimmed_id = trim_unicode_white_space(id);
  if (trimmed_id.empty() || trimmed_id.size() > kPhraseIdMaxChars || trimmed_id.front() == '#') return std::nullopt;
  for (char c : trimmed_id) {
    if (c < 0x21 || c > 0x7E) return std::nullopt;
  }
  const std::string_view trimmed_text = trim_unicode_white_space(text);
  if (trimmed_text.empty() || !is_valid_utf8(trimmed_text) || count_chars(trimmed_text) > kPhraseTextMaxChars) {
    return std::nullopt;
  }
  std::optional<std::string> normalized = normalize_phrase_shortcut(shortcut);
  if (!normalized) return std::nullopt;
  return PhraseEntry{std::string(trimmed_id), std::string(trimmed_text), std::move(*normalized), sort_order, false, 0};
}

bool upsert_phrase_entry(PhraseTable& table, std::string_view id, std::string_view text, std::string_view shortcut,
                         std::int64_t sort_order, bool pinned) {
  std::optional<PhraseEntry> entry = make_phrase_entry(id, text, shortcut, sort_order);
  if (!entry) return false;
  entry->pinned = pinned;
  const auto found = table.find(entry->id);
  if (found == table.end()) {
    std::string key = entry->id;
    table.emplace(std::move(key), std::move(*entry));
    return true;
  }
  PhraseEntry& local = found->second;
  if (local.text == entry->text && local.shortcut == entry->shortcut && local.sort_order == entry->sort_order &&
      local.pinned == entry->pinned) {
    return false;
  }
  entry->last_used = local.last_used;
  local = std::move(*entry);
  return true;
}

namespace {

template <class Table>
auto list_order(Table& table) {
  std::vector<decltype(&table.begin()->second)> rows;
  rows.reserve(table.size());
  for (auto& [id, phrase] : table) rows.push_back(&phrase);
  // In id order already: a stable sort by sort_order breaks its ties by id.
  std::ranges::stable_sort(rows, {}, &PhraseEntry::sort_order);
  return rows;
}

}  // namespace

std::vector<const PhraseEntry*> phrases_in_list_order(const PhraseTable& table) { return list_order(table); }
std::vector<PhraseEntry*> phrases_in_list_order(PhraseTable& table) { return list_order(table); }

bool remove_phrase_entry(PhraseTable& table, std::string_view id) {
  const auto found = table.find(std::string(trim_unicode_white_space(id)));
  if (found == table.end()) return false;
  table.erase(found);
  return true;
}

std::string escape_phrase_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unescape_phrase_field(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '\\' || i + 1 == field.size()) {
      out += c;
      continue;
    }
    const char next = field[++i];
    switch (next) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      default: out += c, out += next;
    }
  }
  return out;
}

}  // namespace tavn
