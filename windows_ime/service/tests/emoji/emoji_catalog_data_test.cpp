// SPDX-License-Identifier: Apache-2.0
// The catalog compiled into the service, as tools/gen/emoji_catalog.py wrote it from the pinned
// Emoji 16.0 and CLDR 46.1 data.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_keyword.h"
#include "emoji/emoji_search.h"

namespace tavn {
namespace {

// Checks the embedded catalog at three levels: the raw text, the entries parsed from it, and
// searches over them. The expected totals belong to one generation of the data, so new data needs
// new numbers here. The searches use draw_all, which accepts whatever emoji it is asked about, so
// no result depends on the fonts of the machine.
bool draw_all(std::string_view) { return true; }

// A result shorter than count gives a shorter list, so the caller sees a mismatch and nothing is
// read past the end.
std::vector<std::string> first_emoji(const std::vector<const EmojiEntry*>& found, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count && i < found.size(); ++i) out.push_back(found[i]->emoji);
  return out;
}

// The newline that ends the text adds no empty line: "a\nb\n" gives "a" and "b". The pieces are
// views into text, which has to outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

TEST(EmojiCatalogData, HeaderNamesTheGeneratorAndTheVersions) {
  const std::string_view text = embedded_emoji_catalog_text();
  ASSERT_TRUE(text.ends_with('\n'));
  const std::vector<std::string_view> lines = lines_of(text);
  // 3 + 10 + 1905 = 1918. The check stops the test on a mismatch because the lines below are read
  // by index.
  ASSERT_EQ(lines.size(), 1918u);  // 3 comment lines, 10 group lines and the entries
  EXPECT_TRUE(lines[0].starts_with("# Tavn emoji catalog v1"));
  EXPECT_NE(lines[0].find("tools/gen/emoji_catalog.py"), std::string_view::npos);
  for (std::string_view version : {"emoji-test.txt 16.0", "emojibase-data 16.0.3", "cldr-annotations-full 46.1.0",
                                   "cldr-annotations-derived-full 46.1.0", "Unicode License v3"}) {
    EXPECT_NE(lines[1].find(version), std::string_view::npos) << version;
  }
  EXPECT_TRUE(lines[2].starts_with("# line: emoji<TAB>zh<TAB>zh_Hant<TAB>en"));
}

TEST(EmojiCatalogData, GroupsInIndexOrderWithTheirEntries) {
  const EmojiCatalog& catalog = emoji_catalog();
  // The ten counts add up to 1905, the number of entries checked below.
  constexpr std::array<std::size_t, kEmojiGroupCount> kEntries = {169, 61, 325, 159, 131, 85, 218, 264, 224, 269};
  std::array<std::size_t, kEmojiGroupCount> counts{};
  std::uint8_t previous = 0;
  std::size_t keywords = 0;
  std::size_t most = 0;
  std::size_t zwj = 0;
  for (const EmojiEntry& entry : catalog.entries) {
    // The group is used as an index into counts, so a value out of range has to end the test here.
    ASSERT_LT(entry.group, kEmojiGroupCount);
    // A group number that never falls means that the entries of a group stand together in one run.
    EXPECT_GE(entry.group, previous) << entry.emoji;
    previous = entry.group;
    ++counts[entry.group];
    keywords += entry.keywords.size();
    most = std::max(most, entry.keywords.size());
    // An entry counts once however many joiners its sequence holds.
    zwj += entry.emoji.find("\u200D") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(counts, kEntries);
  EXPECT_EQ(catalog.entries.size(), 1905u);
  // A repeated emoji would leave the set smaller than the list of entries.
  EXPECT_EQ(catalog.emoji_set.size(), 1905u);
  EXPECT_EQ(zwj, 248u);
  // The totals tools/gen/emoji_catalog.py --stats prints for this generation.
  EXPECT_EQ(keywords, 27344u);
  EXPECT_EQ(most, 42u);
}

TEST(EmojiCatalogData, GestureAndPeopleRunsAndTheSetOfEmoji) {
  const EmojiCatalog& catalog = emoji_catalog();
  std::array<std::vector<std::string>, kEmojiGroupCount> by_group;
  for (const EmojiEntry& entry : catalog.entries) by_group[entry.group].push_back(entry.emoji);
  // First and last emoji pin the borders between neighbouring groups, which the counts alone would
  // not: an entry moved each way leaves the counts equal.
  EXPECT_EQ(by_group[0].front(), "😀");
  EXPECT_EQ(by_group[1].front(), "👋");
  EXPECT_EQ(by_group[1].back(), "🫦");
  EXPECT_EQ(by_group[2].front(), "👶");
  EXPECT_EQ(by_group[2].back(), "🫆");
  const CatalogEmojiSet& set = catalog_emoji_set();
  // The addresses are compared: the accessor has to give the catalog's own set, not a copy of it.
  EXPECT_EQ(&set, &emoji_catalog().emoji_set);
  for (std::string_view emoji : {"😀", "#️⃣", "☺️", "❤️", "🏳️‍🌈", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", "🧑‍🧑‍🧒‍🧒"}) {
    EXPECT_TRUE(set.contains(emoji)) << emoji;
  }
  // Not fully qualified, a skin-tone variant, a component, Sark's flag (no zh name in CLDR 46.1).
  for (std::string_view text : {"☺", "👋🏻", "🏻", "🇨🇶", "a", ""}) EXPECT_FALSE(set.contains(text)) << text;
}

TEST(EmojiCatalogData, KeywordsAreNormalizedUniqueAndEveryEntryIsNamed) {
  for (const EmojiEntry& entry : emoji_catalog().entries) {
    std::set<std::string> seen;
    bool named = false;
    for (const EmojiKeyword& keyword : entry.keywords) {
      EXPECT_FALSE(keyword.text.empty()) << entry.emoji;
      // Normalizing a stored keyword again must change nothing, so it can be compared directly
      // with a normalized query.
      EXPECT_EQ(normalize_keyword(keyword.text), keyword.text) << entry.emoji;
      // insert reports false for a text already seen. The set starts empty for each entry, so two
      // entries may share a keyword.
      EXPECT_TRUE(seen.insert(keyword.text).second) << entry.emoji << " " << keyword.text;
      named = named || keyword.is_name;
    }
    EXPECT_TRUE(named) << entry.emoji;
  }
}

TEST(EmojiCatalogData, NamedSearches) {
  const EmojiCatalog& catalog = emoji_catalog();
  // Equal to 😀's name, then the names that begin with it.
  EXPECT_EQ(first_emoji(search_emoji(catalog, "Grinning  Face", draw_all), 4),
            (std::vector<std::string>{"😀", "😃", "😄", "😅"}));
  // The query is given here in its normalized form, while search_emoji above got capitals and two
  // spaces.
  EXPECT_EQ(emoji_match_class(catalog.entries[0], "grinning face"), EmojiMatchClass::NameEqual);

  // No name is "smile"; 😀 is first of those with the keyword.
  const auto smile = search_emoji(catalog, "smile", draw_all);
  ASSERT_FALSE(smile.empty());
  EXPECT_EQ(smile.front()->emoji, "😀");
  // Results come best class first, so a keyword match at the front also shows that no drawable
  // entry has a name equal to "smile" or beginning with it.
  EXPECT_EQ(emoji_match_class(*smile.front(), "smile"), EmojiMatchClass::KeywordEqual);

  const auto scotland = search_emoji(catalog, "scotland", draw_all);
  ASSERT_EQ(scotland.size(), 1u);
  EXPECT_EQ(scotland[0]->emoji, "🏴󠁧󠁢󠁳󠁣󠁴󠁿");
  // The entry is a flag, whose name also yields the place after its colon as a name of its own.
  // That makes this NameEqual and not just Contains.
  EXPECT_EQ(emoji_match_class(*scotland[0], "scotland"), EmojiMatchClass::NameEqual);

  // No name is 旗: the plain keyword comes first, 🚩 and 🎌 in catalog order, up to the limit.
  const auto flag = search_emoji(catalog, "旗", draw_all);
  EXPECT_EQ(first_emoji(flag, 2), (std::vector<std::string>{"🚩", "🎌"}));
  EXPECT_EQ(flag.size(), kEmojiSearchLimit);
  EXPECT_EQ(emoji_match_class(*flag[0], "旗"), EmojiMatchClass::KeywordEqual);

  // Traditional keywords find the entry too.
  EXPECT_EQ(first_emoji(search_emoji(catalog, "笑臉", draw_all), 1), std::vector<std::string>{"😀"});
}

}  // namespace
}  // namespace tavn
