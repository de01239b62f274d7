// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_catalog.h"

#include <algorithm>
#include <optional>

#include "emoji/emoji_keyword.h"

namespace tavn {
namespace {

enum class Field { Zh, ZhHant, En };

std::optional<std::uint8_t> group_index(std::string_view id) {
  for (std::size_t i = 0; i < kEmojiGroups.size(); ++i) {
    if (kEmojiGroups[i].id == id) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

EmojiKeyword* find_keyword(EmojiEntry& entry, std::string_view text) {
  auto found = std::find_if(entry.keywords.begin(), entry.keywords.end(),
                            [&](const EmojiKeyword& keyword) { return keyword.text == text; });
  return found == entry.keywords.end() ? nullptr : &*found;
}

// A name marks a keyword the entry already has; else it is appended.
void add_name_or_keyword(EmojiEntry& entry, std::string text, bool is_name) {
  if (EmojiKeyword* known = find_keyword(entry, text)) {
    if (is_name) known->is_name = true;
    return;
  }
  entry.keywords.push_back({std::move(text), is_name});
}

void add_field(EmojiEntry& entry, std::string_view field, Field kind) {
  std::size_t position = 0;
  while (true) {
    const std::size_t bar = field.find('|');
    const std::string_view raw = field.substr(0, bar);
    std::string text = normalize_keyword(raw);
    if (!text.empty()) {
      if (kind == Field::ZhHant) {
        if (find_keyword(entry, text) == nullptr) entry.keywords.push_back({std::move(text), false});
      } else {
        add_name_or_keyword(entry, std::move(text), position == 0);
      }
    }
    // A flag's name "flag: Scotland" also names it by the place alone.
    if (kind != Field::ZhHant && position == 0 && entry.group == kFlagsGroup) {
      if (const std::size_t colon = raw.find(':'); colon != std::string_view::npos) {
        std::string place = normalize_keyword(raw.substr(colon + 1));
        if (!place.empty()) add_name_or_keyword(entry, std::move(place), true);
      }
    }
    if (bar == std::string_view::npos) break;
    field.remove_prefix(bar + 1);
    ++position;
  }
}

void add_entry(EmojiCatalog& catalog, std::string_view line, std::uint8_t group) {
  std::array<std::string_view, 4> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = line.find('\t');
    fields[i] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  const std::string_view emoji = fields[0];
  if (emoji.empty() || !catalog.emoji_set.insert(emoji)) return;
  EmojiEntry entry{std::string(emoji), {}, group};
  add_field(entry, fields[1], Field::Zh);
  add_field(entry, fields[2], Field::ZhHant);
  add_field(entry, fields[3], Field::En);
  catalog.entries.push_back(std::move(entry));
}

}  // namespace

EmojiCatalog parse_emoji_catalog(std::string_view text) {
  EmojiCatalog catalog;
  std::optional<std::uint8_t> group;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with("# ")) continue;
    if (line.front() == '@') {
      group = group_index(line.substr(1));
      continue;
    }
    if (group) add_entry(catalog, line, *group);
  }
  return catalog;
}

}  // namespace tavn
