// SPDX-License-Identifier: Apache-2.0
// The small language operations of candidate rows: built-in emoji, Mongolian suffix classes, the
// typed capitalisation of Cyrillic rows and the context of engine queries.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "session/builtin_emoji.h"
#include "session/query_context.h"
#include "language/suffix_kind.h"
#include "session/typed_case.h"

namespace tavn {
namespace {

TEST(BuiltinEmoji, TableKeepsItsRows) {
  std::set<std::string_view> keys;
  for (const BuiltinEmojiRow& row : kBuiltinEmojiRows) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.key;
    EXPECT_FALSE(row.emoji[0].empty()) << row.key;
    EXPECT_NE(row.emoji[0], row.emoji[1]) << row.key;
    EXPECT_EQ(builtin_emoji_row(row.key), &row) << row.key;
  }
  EXPECT_EQ(kBuiltinEmojiRows.front().key, "bye");
  EXPECT_EQ(kBuiltinEmojiRows[16].key, "\u54C8\u54C8");  // 哈哈, the first Chinese key
  EXPECT_EQ(kBuiltinEmojiRows.back().key, "\u0627\u06CB\u0631\u06CB\u062D\u0627\u0646\u0627");
  EXPECT_EQ(builtin_emoji_row("haha")->emoji[1], "\U0001F923");
  EXPECT_EQ(builtin_emoji_row("Haha"), nullptr);
  EXPECT_EQ(builtin_emoji_row(""), nullptr);
  EXPECT_EQ(builtin_emoji_row("hah"), nullptr);
}

TEST(BuiltinEmoji, AtMostThreeWithoutRepeats) {
  using Texts = std::vector<std::string>;
  struct Case {
    Texts texts;
    Texts emoji;
  };
  const Case cases[] = {
      {{"haha", "\u54C8\u54C8"}, {"\U0001F602", "\U0001F923"}},
      {{"haha", "happy", "love", "ok"}, {"\U0001F602", "\U0001F923", "\U0001F60A"}},
      {{"bye", "hello", "hi"}, {"\U0001F44B"}},
      {{"nothing", "ok", "\u0441\u0430\u0439\u043D"}, {"\U0001F44C", "\U0001F197", "\U0001F44B"}},
      {{"\u1830\u1820\u1822\u1828"}, {"\U0001F44B"}},  // ᠰᠠᠢᠨ
      {{"OK", "ok "}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(builtin_emoji_for(c.texts), c.emoji) << c.texts.size();
}

TEST(MongolianSuffixKind, ClassesNeedTheConnectorAndOneWholeForm) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> kind;
  };
  const Case cases[] = {
      {"\u202F\u1822\u1836\u1821\u1837", 4},                     // ᠢᠶᠡᠷ
      {"\u1822\u1836\u1821\u1837", std::nullopt},                // without the connector
      {"\u202F\u1824\u1828\u180B", std::nullopt},                // ᠤᠨ and a variation selector
      {"\u202F\u1824\u1828", 1},
      {"\u202F\u1836\u1822\u1828", 1},
      {"\u202F\u1836\u1822", 2},
      {"\u202F\u1822", 2},
      {"\u202F\u1832\u1826", 3},
      {"\u202F\u182A\u1820\u1828", 5},
      {"\u202F\u1832\u1821\u182C\u1821\u1828", 6},               // ᠲᠡᠬᠡᠨ, written with U+182C
      {"\u202F\u1832\u1821\u182D\u1821\u1828", std::nullopt},    // the same with U+182D
      {"\u202F\u1833\u1821\u182D\u1821\u1828", 6},
      {"\u202F\u1828\u1826\u182D\u1826\u1833", 7},
      {"\u202F\u1833\u1821\u182C\u1822", 8},
      {"\u202F\u1821\u1834\u1821", 9},
      {"\u202F", std::nullopt},
      {"", std::nullopt},
      {" \u1824", std::nullopt},
      {"\u202F\u202F\u1824", std::nullopt},
      {"\u202F\u1824\u202F", std::nullopt},
      {"\u1824\u202F\u1824", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mongolian_suffix_kind(c.text), c.kind) << c.text;
}

TEST(MatchTypedCase, CyrillicRowsTakeTheTypedCapitals) {
  struct Case {
    Language language;
    std::string_view typed;
    std::string_view row;
    std::string_view result;
  };
  const Case cases[] = {
      {Language::MnCyrl, "\u0421\u0430", "\u0441\u0430\u0439\u043D", "\u0421\u0430\u0439\u043D"},        // Са: Сайн
      {Language::MnCyrl, "\u0421\u0410", "\u0441\u0430\u0439\u043D", "\u0421\u0410\u0419\u041D"},        // СА: САЙН
      {Language::MnCyrl, "\u0421", "\u0441\u0430\u0439\u043D", "\u0421\u0430\u0439\u043D"},              // С: Сайн
      {Language::MnCyrl, "\u0441\u0430", "\u0441\u0430\u0439\u043D", "\u0441\u0430\u0439\u043D"},        // lower: kept
      {Language::MnCyrl, "-\u0421\u0410", "\u0441\u0430\u0439\u043D", "\u0441\u0430\u0439\u043D"},       // no capital first
      {Language::MnCyrl, "\u0421-\u0410", "\u0441\u0430\u0439\u043D", "\u0421\u0410\u0419\u041D"},       // letters only count
      {Language::MnCyrl, "\u04E8\u04AE", "\u04E9\u0440\u04AF\u0448", "\u04E8\u0420\u04AE\u0428"},        // ӨҮ: ӨРҮШ
      {Language::MnCyrl, "AB", "\u00DFa", "SSA"},                                                        // ß becomes SS
      {Language::MnCyrl, "A", "\u00DFa", "SSa"},
      {Language::MnCyrl, "\u0421\u0430", "", ""},
      {Language::MnCyrl, "", "\u0441\u0430\u0439\u043D", "\u0441\u0430\u0439\u043D"},
      {Language::Mvf, "\u0421\u0430", "\u0441\u0430\u0439\u043D", "\u0441\u0430\u0439\u043D"},           // other languages
      {Language::Zh, "AB", "ab", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(match_typed_case(c.language, c.typed, c.row), c.result) << c.typed << " " << c.row;
}

SessionSegment segment(std::vector<std::string> words) {
  SessionSegment s;
  s.words = std::move(words);
  return s;
}

TEST(QueryContext, LastCommitsThenTheChosenSegmentsWords) {
  const std::deque<std::string> commits = {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};
  const std::vector<SessionSegment> two = {segment({"w1"}), segment({"w2"})};
  EXPECT_EQ(query_context(Language::Zh, commits, two),
            (std::vector<std::string>{"c3", "c4", "c5", "c6", "c7", "c8", "w1", "w2"}));
  const std::vector<SessionSegment> many = {segment({"w1", "w2"}), segment({}), segment({"w3", "w4", "w5", "w6", "w7", "w8", "w9"})};
  EXPECT_EQ(query_context(Language::Zh, {"c1"}, many),
            (std::vector<std::string>{"w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9"}));
  EXPECT_EQ(query_context(Language::Zh, {"c1", "c2"}, {}), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(query_context(Language::Zh, {}, {}), std::vector<std::string>{});
  // Segments are Chinese only; Cyrillic texts are lower-cased.
  EXPECT_EQ(query_context(Language::Mvf, {"c1"}, two), std::vector<std::string>{"c1"});
  EXPECT_EQ(query_context(Language::MnCyrl, {"\u0421\u0430\u0439\u043D", "ABC"}, two),
            (std::vector<std::string>{"\u0441\u0430\u0439\u043D", "abc"}));

  InputSession session;
  session.language = Language::Zh;
  session.context_texts = commits;
  session.segments = two;
  EXPECT_EQ(query_context(session), query_context(Language::Zh, commits, two));
}

}  // namespace
}  // namespace tavn
