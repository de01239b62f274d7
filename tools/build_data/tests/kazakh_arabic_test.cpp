// SPDX-License-Identifier: Apache-2.0
// The Kazakh Cyrillic to Arabic letter map and its hamza rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_data/kazakh_arabic.h"
#include "ime_core/engine/learned_word.h"

namespace tavn::builddata {
namespace {

// Checks the Cyrillic to Arabic conversion from both sides: words with a known spelling must come
// out exactly so, and words it cannot spell must give nullopt. Both tests walk a table and trace
// the current row, so a failure shows its word; the reason text serves that trace alone and is not
// compared.
struct SpellingCase {
  const char* cyrillic;
  const char* arabic;
  const char* why;
};

TEST(KazakhArabic, SpellsWordsInTheArabicOrthography) {
  // The hamza rows work by contrast: өмір has only front vowels and none of к, г or е, so it gets
  // the sign; көл loses it through к, and мұғалім through its back vowels.
  const SpellingCase cases[] = {
      {"қазақ", "قازاق", "back word: no hamza"},
      {"бала", "بالا", "back word"},
      {"ағаш", "اعاش", "ғ is ain"},
      {"мұғалім", "مۇعالىم", "back and front vowels mixed: no hamza"},
      {"көл", "كول", "front, but к marks it already"},
      {"бүгін", "بۇگىن", "front, but г marks it already"},
      {"сәлем", "سالەم", "front, but е marks it already"},
      {"мектеп", "مەكتەپ", "е and к"},
      {"өмір", "ٴومىر", "front vowels only, no marking letter: hamza"},
      {"түн", "ٴتۇن", "hamza"},
      {"іні", "ٴىنى", "hamza before an initial vowel too"},
      {"әмір", "ٴامىر", "ә takes alef and the hamza"},
      {"үй", "ٴۇي", "й is yeh"},
      {"су", "سۋ", "у is waw with three dots"},
      {"ит", "يت", "и is yeh"},
      {"ңғ", "ڭع", "ң and ғ"},
      {"һәм", "ٴھام", "һ is heh doachashmee"},
      {"Қазақстан", "قازاقستان", "capitals are lower-cased first"},
      {"ШӨП", "ٴشوپ", "capitals with the hamza"},
      {"вагон", "ۆاگون", "в of loans"},
      {"цирк", "تسيرك", "ц as ts"},
      {"щётка", "ششيوتكا", "щ and ё"},
      {"юла", "يۋلا", "ю"},
      {"яхта", "ياحتا", "я and х"},
      {"пальто", "پالتو", "soft sign not written"},
      {"съезд", "سەزد", "hard sign not written"},
      {"чай", "چاي", "ч"},
      {"эфир", "ەفير", "э and ф"},
  };
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(std::string(c.cyrillic) + ": " + c.why);
    const auto arabic = kazakh_cyrillic_to_arabic(c.cyrillic);
    // Ends the test at the first word without a value, since the next line dereferences it.
    ASSERT_TRUE(arabic.has_value());
    EXPECT_EQ(*arabic, c.arabic);
    // Already in the form the engine gives Kazakh Arabic text, so lookups meet the stored word.
    EXPECT_EQ(normalize_language_text("kk_arab", *arabic), *arabic);
  }
}

// Refusal covers the whole word: one Latin letter or a hyphen is enough, however many good letters
// surround it. A lone ъ is refused because its output would be empty, while съезд above just drops
// it.
TEST(KazakhArabic, SkipsWordsWithLettersOutsideTheAlphabet) {
  const char* cases[] = {
      "Aманжол",  // Latin A
      "iсмет",    // Latin i for і
      "көл-көсір",
      "2000",
      "kazak",
      "",
      "ъ",   // nothing would be written
      "\xD2",  // not UTF-8
  };
  for (const char* word : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(kazakh_cyrillic_to_arabic(word), std::nullopt);
  }
}

}  // namespace
}  // namespace tavn::builddata
