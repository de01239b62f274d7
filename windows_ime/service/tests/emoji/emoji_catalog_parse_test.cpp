// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emoji/emoji_catalog.h"

namespace tavn {
namespace {

using Keywords = std::vector<std::pair<std::string, bool>>;  // text, is_name

Keywords keywords_of(const EmojiEntry& entry) {
  Keywords out;
  for (const EmojiKeyword& keyword : entry.keywords) out.emplace_back(keyword.text, keyword.is_name);
  return out;
}

std::vector<std::string> emoji_of(const EmojiCatalog& catalog) {
  std::vector<std::string> out;
  for (const EmojiEntry& entry : catalog.entries) out.push_back(entry.emoji);
  return out;
}

const EmojiEntry* find_entry(const EmojiCatalog& catalog, std::string_view emoji) {
  for (const EmojiEntry& entry : catalog.entries) {
    if (entry.emoji == emoji) return &entry;
  }
  return nullptr;
}

// Every line kind once, in the order the parser has to tell them apart.
constexpr std::string_view kFixture =
    "# Tavn emoji catalog v1 (test)\n"
    "😺\tbefore any group\n"
    "@smileys\n"
    "\n"
    "😀\t嘿嘿|笑脸\t笑臉|笑脸\tgrinning face|Smile\n"
    "#️⃣\t井号\t\tkeycap: #|keycap\n"
    "#\n"
    "# a comment, though it follows entries\n"
    "😃\tSMILE|smile|  |smile face\t\tsmile|big\r\n"
    "@nowhere\n"
    "🙈\t非礼勿视\t\tsee-no-evil monkey\n"
    "@flags\n"
    "🏴󠁧󠁢󠁳󠁣󠁴󠁿\t旗: 苏格兰|旗\t旗子：蘇格蘭|旗子\tflag: Scotland|flag\textra\tfields\n"
    "🏁\t方格旗\n"
    "😀\t重复\t\tduplicate\n"
    "\tno emoji\n"
    "🚩\t:\t\ttriangular flag:\n";

TEST(EmojiCatalogParse, LineKindsGroupsAndFirstOccurrence) {
  const EmojiCatalog catalog = parse_emoji_catalog(kFixture);
  // 😺 precedes every group line and 🙈 follows an unknown one: neither is an entry. "#" alone is
  // the keycap's lead character, an entry; "# a comment" is not. The second 😀 is dropped.
  EXPECT_EQ(emoji_of(catalog), (std::vector<std::string>{"😀", "#️⃣", "#", "😃", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", "🏁", "🚩"}));
  std::vector<int> groups;
  for (const EmojiEntry& entry : catalog.entries) groups.push_back(entry.group);
  EXPECT_EQ(groups, (std::vector<int>{0, 0, 0, 0, 9, 9, 9}));
  EXPECT_EQ(catalog.emoji_set.size(), 7u);
  EXPECT_TRUE(catalog.emoji_set.contains("#️⃣"));
  EXPECT_FALSE(catalog.emoji_set.contains("🙈"));
  EXPECT_FALSE(catalog.emoji_set.contains("😺"));
  EXPECT_EQ(keywords_of(*find_entry(catalog, "😀")),
            (Keywords{{"嘿嘿", true}, {"笑脸", false}, {"笑臉", false}, {"grinning face", true}, {"smile", false}}));
}

TEST(EmojiCatalogParse, KeywordFieldsNamesAndDeduplication) {
  const EmojiCatalog catalog = parse_emoji_catalog(kFixture);
  // zh's "SMILE" names it; the later "smile"s add nothing; the blank keyword is skipped; en's
  // first keyword "smile" is a name already; a CRLF line ends without its CR.
  EXPECT_EQ(keywords_of(*find_entry(catalog, "😃")),
            (Keywords{{"smile", true}, {"smile face", false}, {"big", false}}));
  // Outside the flags group a colon in a name is just text.
  EXPECT_EQ(keywords_of(*find_entry(catalog, "#️⃣")), (Keywords{{"井号", true}, {"keycap: #", true}, {"keycap", false}}));
  EXPECT_EQ(keywords_of(*find_entry(catalog, "#")), Keywords{});
  EXPECT_EQ(keywords_of(*find_entry(catalog, "🏁")), (Keywords{{"方格旗", true}}));
}

TEST(EmojiCatalogParse, FlagNamesAlsoNameThePlace) {
  const EmojiCatalog catalog = parse_emoji_catalog(kFixture);
  // The text after the first ":" of zh's and en's names; zh_Hant's full-width colon splits nothing.
  EXPECT_EQ(keywords_of(*find_entry(catalog, "🏴󠁧󠁢󠁳󠁣󠁴󠁿")),
            (Keywords{{"旗: 苏格兰", true},
                      {"苏格兰", true},
                      {"旗", false},
                      {"旗子：蘇格蘭", false},
                      {"旗子", false},
                      {"flag: scotland", true},
                      {"scotland", true},
                      {"flag", false}}));
  // Nothing after the colon adds nothing.
  EXPECT_EQ(keywords_of(*find_entry(catalog, "🚩")), (Keywords{{":", true}, {"triangular flag:", true}}));
}

TEST(EmojiCatalogParse, ANameMarksAKeywordMetEarlier) {
  // en's name "flag" is zh_Hant's plain keyword first; "旗" of the zh_Hant field never becomes a name.
  const EmojiCatalog catalog =
      parse_emoji_catalog("@flags\n🏳️\t白旗|旗\tflag|旗\tflag|white: Flag\n@symbols\n❤️\t红心\t\tHEART|red heart\n");
  EXPECT_EQ(keywords_of(catalog.entries.at(0)),
            (Keywords{{"白旗", true}, {"旗", false}, {"flag", true}, {"white: flag", false}}));
  EXPECT_EQ(keywords_of(catalog.entries.at(1)), (Keywords{{"红心", true}, {"heart", true}, {"red heart", false}}));
  EXPECT_EQ(catalog.entries.at(1).group, 8);
}

TEST(EmojiCatalogParse, EmptyAndUnterminatedText) {
  EXPECT_TRUE(parse_emoji_catalog("").entries.empty());
  EXPECT_TRUE(parse_emoji_catalog("@smileys").entries.empty());
  const EmojiCatalog last = parse_emoji_catalog("@people\n🧑\t人");
  ASSERT_EQ(last.entries.size(), 1u);
  EXPECT_EQ(last.entries[0].group, 2);
  EXPECT_EQ(keywords_of(last.entries[0]), (Keywords{{"人", true}}));
}

}  // namespace
}  // namespace tavn
