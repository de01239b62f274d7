// SPDX-License-Identifier: Apache-2.0
// Catalog text as the emoji catalog parser takes it: any text gives entries of distinct, non-empty
// emoji in a known group, the set holding exactly them, keywords normalized, non-empty and unique
// within their entry; a search for the input's first line keeps the class order and the limit.
#include <set>
#include <string>

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_keyword.h"
#include "emoji/emoji_search.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = tavn::fuzz::as_text(data, size);
  const EmojiCatalog catalog = parse_emoji_catalog(text);
  CHECK(catalog.emoji_set.size() == catalog.entries.size());
  for (const EmojiEntry& entry : catalog.entries) {
    CHECK(!entry.emoji.empty() && catalog.emoji_set.contains(entry.emoji));
    CHECK(entry.group < kEmojiGroupCount);
    std::set<std::string_view> seen;
    for (const EmojiKeyword& keyword : entry.keywords) {
      CHECK(!keyword.text.empty() && seen.insert(keyword.text).second);
      CHECK(normalize_keyword(keyword.text) == keyword.text);
    }
  }
  const std::string_view query = text.substr(0, text.find('\n'));
  const std::string normalized = normalize_keyword(query);
  const auto found = search_emoji(catalog, query, [](std::string_view emoji) { return emoji.size() % 3 != 0; });
  CHECK(found.size() <= kEmojiSearchLimit);
  int previous = 0;
  for (const EmojiEntry* entry : found) {
    const auto match = emoji_match_class(*entry, normalized);
    CHECK(match.has_value() && static_cast<int>(*match) >= previous && entry->emoji.size() % 3 != 0);
    previous = static_cast<int>(*match);
  }
  return 0;
}
