// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji catalog: the built-in list of emoji by panel group with their zh, zh_Hant and en
// keywords, parsed once per process from the text compiled into the service and never changed.
//
// Catalog text: UTF-8 lines ending in "\n" (a "\r" before it is dropped). An empty line is
// skipped; "# " begins a comment (a line of "#" followed by anything else is an entry, as the
// keycap "#️⃣" is); "@<group id>" switches the group, an unknown id switches entries off until the
// next known one, and entries before the first group line are ignored; an entry is
// emoji<TAB>zh<TAB>zh_Hant<TAB>en, keywords "|"-separated, the first of zh and of en the name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emoji/catalog_emoji_set.h"

namespace tavn {

inline constexpr std::size_t kEmojiGroupCount = 10;

// One panel group: its id in the catalog, the text catalog key of its name, its tab icon.
struct EmojiGroup {
  std::string_view id;
  std::string_view name_key;
  std::string_view tab_icon;
};

// In index order, the order of the groups in the catalog.
inline constexpr std::array<EmojiGroup, kEmojiGroupCount> kEmojiGroups = {{
    {"smileys", "emoji.cat.smileys", "\U0001F600"},
    {"gestures", "emoji.cat.gestures", "\U0001F44B"},
    {"people", "emoji.cat.people", "\U0001F9D1"},
    {"animals", "emoji.cat.animals", "\U0001F43B"},
    {"food", "emoji.cat.food", "\U0001F354"},
    {"activities", "emoji.cat.activities", "\u26BD"},
    {"travel", "emoji.cat.travel", "\U0001F697"},
    {"objects", "emoji.cat.objects", "\U0001F4A1"},
    {"symbols", "emoji.cat.symbols", "\u2764\uFE0F"},
    {"flags", "emoji.cat.flags", "\U0001F3C1"},
}};

inline constexpr std::uint8_t kFlagsGroup = 9;

struct EmojiKeyword {
  std::string text;  // normalized, never empty, unique within its entry
  bool is_name = false;
};

struct EmojiEntry {
  std::string emoji;
  std::vector<EmojiKeyword> keywords;  // in the order first met
  std::uint8_t group = 0;              // index into kEmojiGroups
};

struct EmojiCatalog {
  std::vector<EmojiEntry> entries;  // in file order
  CatalogEmojiSet emoji_set;        // every entry's emoji
};

// Parses catalog text by the rules above. There is no error: a line the rules do not take is skipped.
EmojiCatalog parse_emoji_catalog(std::string_view text);

// The catalog text compiled into the service.
std::string_view embedded_emoji_catalog_text();

// Parses the compiled text; emoji_catalog runs it once.
EmojiCatalog emoji_catalog_init();

// The process-wide catalog, parsed at the first call; concurrent first calls wait for it.
const EmojiCatalog& emoji_catalog();

// The process-wide catalog's emoji, for the panel painters.
inline const CatalogEmojiSet& catalog_emoji_set() { return emoji_catalog().emoji_set; }

}  // namespace tavn
