// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

bool draw_all(std::string_view) { return true; }

std::vector<std::string> emoji_of(const std::vector<const EmojiEntry*>& found) {
  std::vector<std::string> out;
  for (const EmojiEntry* entry : found) out.push_back(entry->emoji);
  return out;
}

// For the query "cat", in catalog order: one entry of each class, the classes shuffled, and one
// that matches nothing. The letters name the class each entry earns.
constexpr std::string_view kClasses =
    "@animals\n"
    "E\tbobcat\n"                     // 4: in a name, not at its start
    "D\tbird\tcategory\n"             // 3: a keyword begins with it
    "N\tdog\t\tcow|act\n"             // none
    "C\tcatfish\n"                    // 2: a name begins with it
    "B\tdog\tCAT\n"                   // 1: a keyword equals it (after normalization)
    "A\tcat\t\tcategory|bobcat\n"     // 0: a name equals it, whatever else matches
    "F\tcow\t\tscatter\n"             // 4: inside en's name
    "A2\tmeow\t\tcat\tignored\n"      // 0: en's name equals it
    "B2\tdog\tcat\tcat|feline\n"      // 0: en's name makes zh_Hant's keyword a name
    "C2\tcatalog item\t\tcat \n";     // 0: "cat " normalizes to "cat" and is en's name

TEST(EmojiSearch, EachEntryGetsItsBestClass) {
  const EmojiCatalog catalog = parse_emoji_catalog(kClasses);
  struct Case {
    std::string_view emoji;
    std::optional<EmojiMatchClass> expected;
  };
  const Case cases[] = {
      {"E", EmojiMatchClass::Contains},  {"D", EmojiMatchClass::KeywordStarts}, {"N", std::nullopt},
      {"C", EmojiMatchClass::NameStarts}, {"B", EmojiMatchClass::KeywordEqual}, {"A", EmojiMatchClass::NameEqual},
      {"F", EmojiMatchClass::Contains},  {"A2", EmojiMatchClass::NameEqual},   {"B2", EmojiMatchClass::NameEqual},
      {"C2", EmojiMatchClass::NameEqual},
  };
  ASSERT_EQ(catalog.entries.size(), std::size(cases));
  for (std::size_t i = 0; i < catalog.entries.size(); ++i) {
    ASSERT_EQ(catalog.entries[i].emoji, cases[i].emoji);
    EXPECT_EQ(emoji_match_class(catalog.entries[i], "cat"), cases[i].expected) << cases[i].emoji;
  }
}

TEST(EmojiSearch, ResultsGoClassByClassThenInCatalogOrder) {
  const EmojiCatalog catalog = parse_emoji_catalog(kClasses);
  EXPECT_EQ(emoji_of(search_emoji(catalog, "  CaT ", draw_all)),
            (std::vector<std::string>{"A", "A2", "B2", "C2", "B", "C", "D", "E", "F"}));
  // A query of two words matches the keyword with one space between them.
  EXPECT_EQ(emoji_of(search_emoji(catalog, "Catalog\u3000 ITEM", draw_all)), std::vector<std::string>{"C2"});
  EXPECT_TRUE(search_emoji(catalog, " \t|", draw_all).empty());
  EXPECT_TRUE(search_emoji(catalog, "", draw_all).empty());
  EXPECT_TRUE(search_emoji(catalog, "zebra", draw_all).empty());
}

TEST(EmojiSearch, OnlyDrawableEmojiAndAtMostTheLimit) {
  std::string text = "@symbols\n";
  for (int i = 0; i < 80; ++i) text += "s" + std::to_string(i) + "\tx" + std::to_string(i) + "\n";
  const EmojiCatalog catalog = parse_emoji_catalog(text);
  // Every other emoji cannot be drawn: the first 60 drawable ones are taken, from all 80.
  std::vector<std::string> asked;
  const auto even = [&](std::string_view emoji) {
    asked.emplace_back(emoji);
    return (std::stoi(std::string(emoji.substr(1))) % 2) == 0;
  };
  const std::vector<std::string> found = emoji_of(search_emoji(catalog, "x", even));
  std::vector<std::string> expected;
  for (int i = 0; i < 80; i += 2) expected.push_back("s" + std::to_string(i));
  EXPECT_EQ(found, expected);  // 40: fewer than the limit

  const std::vector<std::string> all = emoji_of(search_emoji(catalog, "x", draw_all));
  ASSERT_EQ(all.size(), kEmojiSearchLimit);
  EXPECT_EQ(all.front(), "s0");
  EXPECT_EQ(all.back(), "s59");
  asked.clear();
  ASSERT_EQ(search_emoji(catalog, "x", even, 3).size(), 3u);
  EXPECT_EQ(asked, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4"}));  // stops at the limit
}

}  // namespace
}  // namespace tavn
