// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../menksoft/code_points.h"
#include "ime_core/mvf_translit/mvf_letter_tables.h"
#include "ime_core/mvf_translit/mvf_translit.h"

namespace tavn {
namespace {

using testdata::utf8_of;
using Forms = std::vector<std::string>;

// Checks the spelling of Mongolian script in Latin letters and the helpers around it. Letter
// tables map one code point to a Latin string; transliterate_mvf_text combines them into an
// ordered list of forms for each word. The remaining tests cover cutting input into segments,
// merging the forms of several readings within fixed limits, and sorting index records. Order
// matters throughout, so the results are compared as whole lists.
TEST(MvfLetterTables, SchemesDifferWhereTheyShould) {
  const auto& t = mvf_letter_tables().tables;
  EXPECT_EQ(t[0].size(), 34u);
  EXPECT_EQ(t[1].size(), 34u);
  EXPECT_EQ(t[2].size(), 32u);
  EXPECT_EQ(t[3].size(), 6u);
  EXPECT_EQ(t[4].size(), 4u);
  EXPECT_EQ(t[5].size(), 7u);
  EXPECT_EQ(t[0].at(0x1829), "v");
  EXPECT_EQ(t[1].at(0x1829), "n");
  EXPECT_FALSE(t[2].contains(0x1829));
  EXPECT_FALSE(t[2].contains(0x1842));
  // Joins the three spellings of one letter to compare them at once: "o", "q" and "c" in tables 0,
  // 1 and 2.
  EXPECT_EQ(t[0].at(0x1823) + t[1].at(0x1823) + t[2].at(0x1823), "oqc");
  EXPECT_EQ(t[0].at(0x183E) + t[1].at(0x183E) + t[2].at(0x183E), "xhh");
  EXPECT_FALSE(t[3].contains(0x182C));
  EXPECT_FALSE(t[4].contains(0x182C));
  EXPECT_EQ(t[5].at(0x182C), "kh");
  // Letters without a spelling have to be absent, not mapped to an empty string, so that a word
  // with one can be rejected.
  for (const auto& table : t) {
    EXPECT_FALSE(table.contains(0x183B));
    EXPECT_FALSE(table.contains(U'a'));
  }
}

// The vector has its full size before the threads start, and each thread writes only its own slot,
// so no lock is needed. The slots are read after the join.
TEST(MvfLetterTables, OneSetSharedByEveryThread) {
  std::vector<const MvfLetterTables*> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &mvf_letter_tables(); });
  for (auto& th : threads) th.join();
  // Addresses are compared, not contents: equal but separate sets would fail.
  for (const auto* s : seen) EXPECT_EQ(s, &mvf_letter_tables());
  MvfLetterPair pairs[] = {{0x1820, "a"}, {0x1821, "e"}};
  MvfLetterTable table = letter_table_from_pairs(pairs);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(0x1821), "e");
}

TEST(MvfTransliteration, FormsOfOneWordInOrder) {
  struct Row {
    std::u32string word;
    Forms forms;
  };
  // The first word is spelled letter by letter as m-o-v-g-o-l. Later forms write the third letter
  // as "ng" or "n" and the vowel as "q" or "c", giving "monggol", "mongol", "mqngql" and "mcngcl".
  // A form that repeats an earlier one is left out, so short words have short lists: "ai" and
  // "ayi" are all that the fourth row yields.
  for (const Row& r : std::vector<Row>{
           {U"\u182E\u1823\u1829\u182D\u1823\u182F", {"movgol", "monggol", "mongol", "mqngql", "mcngcl", "mcnggcl", "mqnggql"}},
           {U"\u182C\u1820\u1831\u1820", {"hasa", "hasha", "haxa", "khasha"}},
           {U"\u1831\u1820\u1834\u1820", {"saca", "shacha", "xaca", "xaqa"}},
           {U"\u1820\u1822", {"ai", "ayi"}},
           {U"\u182C\u1820\u1836\u1822\u1828", {"hayin", "khayin", "hain"}},
           {U"\u1828\u1820\u1829", {"nav", "nang", "nan"}},
           {U"\u1829", {"v", "ng", "n"}},
           // Letters outside table 2 leave out the forms built on it.
           {U"\u1842\u1820", {"qa", "cha"}},
       }) {
    auto got = transliterate_mvf_text(utf8_of(r.word));
    ASSERT_TRUE(got.has_value()) << testdata::code_point_list(utf8_of(r.word));
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ((*got)[0], r.forms) << testdata::code_point_list(utf8_of(r.word));
  }
}

TEST(MvfTransliteration, WordsAndSkippedControls) {
  auto two = transliterate_mvf_text(utf8_of(U"  \u1828\u1820  \u182A\u1820 "));
  ASSERT_TRUE(two.has_value());
  // Runs of spaces and spaces at the ends make no empty words.
  EXPECT_EQ(*two, (MvfWordForms{{"na"}, {"ba"}}));
  // U+180B and U+202F are skipped inside a word. The text therefore stays one word, "naa", and is
  // not cut at U+202F.
  auto one = transliterate_mvf_text(utf8_of(U"\u1828\u1820\u180B\u202F\u1820"));
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(*one, (MvfWordForms{{"naa"}}));
}

TEST(MvfTransliteration, NothingForTextItCannotSpell) {
  // One word that cannot be spelled rejects the whole text, even after a good one, as in the two
  // cases starting with U+1828. A word made only of a skipped control counts as such. The last
  // text is a three-byte UTF-8 sequence without its third byte.
  for (std::string text : {utf8_of(U"\u183B\u1820"), std::string("a"), std::string(), std::string("   "),
                           utf8_of(U"\u180B"), utf8_of(U"\u1828\u1820 x"), utf8_of(U"\u1828\u1820 \u180B"),
                           std::string("\xE1\xA0")}) {
    EXPECT_FALSE(transliterate_mvf_text(text).has_value()) << testdata::code_point_list(text);
  }
}

TEST(MvfTransliteration, AllTwelveFormsInOrder) {
  // Every rule gives a new form here, the y-less word last.
  auto got = transliterate_mvf_text(utf8_of(U"\u182C\u1823\u1829\u182D\u1831\u1820\u1836\u1822\u1820\u1822"));
  ASSERT_TRUE(got.has_value());
  // Letter by letter the word is h-o-v-g-s-a-y-i-a-i. The second form writes "ng" for "v" and "sh"
  // for "s", the eighth spells the last "i" as "yi", and the last two drop the "y": "hovgsayiai"
  // becomes "hovgsaiai".
  EXPECT_EQ((*got)[0], (Forms{"hovgsayiai", "honggshayiai", "hongshayiai", "hqngxayiai", "hcngxayiai", "hcnggxayiai",
                              "khonggshayiai", "hovgsayiayi", "hqngxayiayi", "hqnggxayiai", "hovgsaiai", "honggshaiai"}));
}

TEST(SegmentInputText, CutsAtWhiteSpaceApostropheAndTshegForTibetanOnly) {
  EXPECT_EQ(segment_input_text("bo", utf8_of(U"\u0F40\u0F0B\u0F41")),
            (std::vector<std::string>{utf8_of(U"\u0F40"), utf8_of(U"\u0F41")}));
  // The same tsheg is an ordinary character for any language other than "bo" tested here, so the
  // text stays in one piece.
  EXPECT_EQ(segment_input_text("mvf", utf8_of(U"\u0F40\u0F0B\u0F41")),
            (std::vector<std::string>{utf8_of(U"\u0F40\u0F0B\u0F41")}));
  EXPECT_EQ(segment_input_text("zh", "a'b c"), (std::vector<std::string>{"a", "b", "c"}));
  // Unicode spaces cut here, U+202F among them, although transliteration skips that one inside a
  // word. Neighbouring separators give no empty segments.
  EXPECT_EQ(segment_input_text("mvf", utf8_of(U"\u3000x\u202Fy\u00A0\tZ''\u2028")),
            (std::vector<std::string>{"x", "y", "Z"}));
  EXPECT_TRUE(segment_input_text("zh", " ' ").empty());
}

TEST(MergeTranslitVariants, SameWordCountMergesOtherwiseUpToFourAlternatives) {
  std::vector<MvfWordForms> alternatives;
  merge_translit_variants(alternatives, {{"na", "nq"}});
  // Both have one word, so the forms are joined in order without repeats: "na", "nq" and then only
  // "nc" is new.
  merge_translit_variants(alternatives, {{"nq", "nc"}});
  ASSERT_EQ(alternatives.size(), 1u);
  EXPECT_EQ(alternatives[0], (MvfWordForms{{"na", "nq", "nc"}}));
  merge_translit_variants(alternatives, {{"a"}, {"b"}});
  merge_translit_variants(alternatives, {{"a"}, {"b"}, {"c"}});
  merge_translit_variants(alternatives, {{"a"}, {"b"}, {"c"}, {"d"}});
  // Word counts 1, 2, 3 and 4 already fill the four places, so the alternative with five words is
  // dropped and the earlier ones stay.
  merge_translit_variants(alternatives, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  EXPECT_EQ(alternatives.size(), 4u);
  EXPECT_EQ(alternatives[3].size(), 4u);

  // A merged word keeps at most sixteen forms.
  std::vector<MvfWordForms> full;
  // 15 forms plus 3 would be 18. Only "x" still fits, as the sixteenth; "y" and "z" are dropped.
  Forms many;
  for (int i = 0; i < 15; ++i) many.push_back("f" + std::to_string(i));
  merge_translit_variants(full, {many});
  merge_translit_variants(full, {{"x", "y", "z"}});
  ASSERT_EQ(full[0][0].size(), 16u);
  EXPECT_EQ(full[0][0].back(), "x");
}

TEST(OrderWordIndex, TextThenEntryThenWord) {
  std::vector<WordIndexRecord> records = {
      {"nab", 1, 0}, {"na", 2, 1}, {"na", 2, 0}, {"na", 1, 5}, {"\xC3\xA9", 0, 0}, {"z", 0, 0},
  };
  order_word_index(records);
  // Text is compared by unsigned bytes: "na" comes before the longer "nab", and 0xC3 comes after
  // "z" (0x7A). For equal text the entry outranks the word, so 1, 5 stands before 2, 0.
  EXPECT_EQ(records, (std::vector<WordIndexRecord>{
                         {"na", 1, 5}, {"na", 2, 0}, {"na", 2, 1}, {"nab", 1, 0}, {"z", 0, 0}, {"\xC3\xA9", 0, 0}}));
}

}  // namespace
}  // namespace tavn
