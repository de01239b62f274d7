// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_search.h"

#include <array>

#include "emoji/emoji_keyword.h"

namespace tavn {
namespace {

constexpr std::size_t kClassCount = 5;

std::optional<EmojiMatchClass> keyword_class(const EmojiKeyword& keyword, std::string_view query) {
  const std::string_view text = keyword.text;
  if (text == query) return keyword.is_name ? EmojiMatchClass::NameEqual : EmojiMatchClass::KeywordEqual;
  if (text.starts_with(query)) return keyword.is_name ? EmojiMatchClass::NameStarts : EmojiMatchClass::KeywordStarts;
  if (text.size() > query.size() && text.find(query, 1) != std::string_view::npos) return EmojiMatchClass::Contains;
  return std::nullopt;
}

}  // namespace

std::optional<EmojiMatchClass> emoji_match_class(const EmojiEntry& entry, std::string_view normalized_query) {
  std::optional<EmojiMatchClass> best;
  for (const EmojiKeyword& keyword : entry.keywords) {
    const std::optional<EmojiMatchClass> found = keyword_class(keyword, normalized_query);
    if (!found || (best && *best <= *found)) continue;
    best = found;
    if (*found == EmojiMatchClass::NameEqual) break;
  }
  return best;
}

std::vector<const EmojiEntry*> search_emoji(const EmojiCatalog& catalog, std::string_view query,
                                            const EmojiDrawable& can_draw, std::size_t limit) {
  std::vector<const EmojiEntry*> out;
  const std::string normalized = normalize_keyword(query);
  if (normalized.empty() || limit == 0) return out;
  std::array<std::vector<const EmojiEntry*>, kClassCount> by_class;
  for (const EmojiEntry& entry : catalog.entries) {
    if (const auto found = emoji_match_class(entry, normalized)) {
      by_class[static_cast<std::size_t>(*found)].push_back(&entry);
    }
  }
  for (const auto& entries : by_class) {
    for (const EmojiEntry* entry : entries) {
      if (!can_draw(entry->emoji)) continue;
      out.push_back(entry);
      if (out.size() == limit) return out;
    }
  }
  return out;
}

}  // namespace tavn
