// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keyword search of the emoji panel: every entry's best match class for a query, then the
// entries class by class in catalog order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "emoji/emoji_catalog.h"

namespace tavn {

// How well a keyword matches, best first.
enum class EmojiMatchClass : std::uint8_t {
  NameEqual = 0,        // a name equal to the query
  KeywordEqual = 1,     // another keyword equal to it
  NameStarts = 2,       // a name beginning with it
  KeywordStarts = 3,    // another keyword beginning with it
  Contains = 4,         // any keyword holding it further on
};

inline constexpr std::size_t kEmojiSearchLimit = 60;

// The entry's best class for a normalized, non-empty query; none when no keyword holds it.
std::optional<EmojiMatchClass> emoji_match_class(const EmojiEntry& entry, std::string_view normalized_query);

// Whether the panel can draw an emoji (its font has the glyphs).
using EmojiDrawable = std::function<bool(std::string_view emoji)>;

// The entries matching query (normalized here; an empty normalized query finds nothing): class 0
// first, then 1 to 4, each class in catalog order, only those can_draw accepts, at most limit.
std::vector<const EmojiEntry*> search_emoji(const EmojiCatalog& catalog, std::string_view query,
                                            const EmojiDrawable& can_draw, std::size_t limit = kEmojiSearchLimit);

}  // namespace tavn
