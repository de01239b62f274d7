// SPDX-License-Identifier: Apache-2.0
// GB2010 conversions and the process slot over tables read by the engine loader's reader.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../menksoft/code_points.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/gb2010/gb2010.h"

namespace tavn {
namespace {

using testdata::code_point_list;
using testdata::utf8_of;

// Feeds small row texts through read_gb2010_rows and checks the conversions, first against a table
// directly and then through a slot. Results are compared as code point lists, so a failure shows
// the invisible selectors and separators. The slot tests install a table before converting. The
// last one uses the process slot, so it clears the slot at its start and again at its end.
std::string shown(std::u32string_view text) { return code_point_list(utf8_of(text)); }

// A table whose word map is not empty, so the letter rewriting runs.
Gb2010Table table_with_rows(std::string_view rows) {
  // The w row has an empty third column, so its word is replaced by nothing. Callers append
  // further rows to this one.
  return read_gb2010_rows(std::string("w\t") + utf8_of({0x182A, 0x1820, 0x1822, 0x1828}) + "\t\n" + std::string(rows));
}

TEST(Gb2010Rows, LettersRewrittenWhenTheTableHasWordsOrFlags) {
  // The n row puts a whole word in the keep set, and the p row adds a pattern that protects any
  // word holding it.
  Gb2010Table table = table_with_rows(std::string("n\t") + utf8_of({0x182B, 0x1823, 0x1822, 0x1828}) + "\n" +
                                      "p\t" + utf8_of({0x1821, 0x1822}) + "\n");
  struct Row {
    std::u32string input;
    std::u32string expected;
  };
  // In the first case 1836 180B goes in before 1822, between 1823 and 1828. Selectors around the
  // letters do not prevent this, as the second case shows. The next three stay unchanged: 1822
  // comes straight after 182A, or is followed by 1820, or ends the word.
  for (const Row& r : std::vector<Row>{
           {U"\u182A\u1823\u1822\u1828", U"\u182A\u1823\u1836\u180B\u1822\u1828"},
           {U"\u182A\u1823\u180B\u1822\u180C\u1828", U"\u182A\u1823\u180B\u1836\u180B\u1822\u180C\u1828"},
           {U"\u182A\u1822\u1828", U"\u182A\u1822\u1828"},
           {U"\u182A\u1823\u1822\u1820", U"\u182A\u1823\u1822\u1820"},
           {U"\u182A\u1823\u1822", U"\u182A\u1823\u1822"},
           {U"\u182B\u1823\u1822\u1828", U"\u182B\u1823\u1822\u1828"},            // in the keep set
           {U"\u182A\u1821\u1822\u1828", U"\u182A\u1821\u1822\u1828"},            // holds a keep pattern
           {U"\u182A\u1820\u1822\u1828 x", U" x"},                                 // deleted by its word
       }) {
    EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of(r.input), false)), shown(r.expected)) << shown(r.input);
    EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of(r.input), true)), shown(r.expected)) << shown(r.input);
  }
}

TEST(Gb2010Rows, OeAndUeInsertOnlyWhereTheirWindowIsFlagged) {
  // Unlike 1823 in the test above, 1825 and 1826 need an f row for their window. The first row
  // sets the flag with 1, the second has 0.
  Gb2010Table table = table_with_rows("f\t" + utf8_of({0x1825, 0x1822, 0x1828}) + "\t1\n" + "f\t" +
                                      utf8_of({0x1826, 0x1822, 0x1828}) + "\t0\n");
  EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of({0x1825, 0x1822, 0x1828}), false)),
            shown(U"\u1825\u1836\u180B\u1822\u1828"));
  // The window of this run is the whole run, which is no key.
  EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of({0x182A, 0x1825, 0x1822, 0x1828}), false)),
            shown(U"\u182A\u1825\u1822\u1828"));
  // A flag other than "1" clears it.
  EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of({0x1826, 0x1822, 0x1828}), false)),
            shown(U"\u1826\u1822\u1828"));
}

TEST(Gb2010Rows, BrokenSlotLockPassesTextThroughInBothModes) {
  Gb2010TableSlot slot;
  ASSERT_TRUE(slot.install(std::make_shared<const Gb2010Table>(table_with_rows(""))));
  std::string word = utf8_of({0x182A, 0x1823, 0x1822, 0x1828});
  // Shows that conversion works before the lock is broken, so the unchanged text afterwards has a
  // known cause.
  EXPECT_NE(slot.convert_guarded(word), word);
  // An exception thrown inside update leaves the slot broken for good, so this test uses a slot of
  // its own and not the process one.
  EXPECT_THROW(slot.update([](std::shared_ptr<const Gb2010Table>&) { throw std::runtime_error("loader failed"); }),
               std::runtime_error);
  // Holds the separator 180E, which a working slot turns into 202F in locked mode. Here it has to
  // stay.
  std::string separated = utf8_of({0x1828, 0x1820, 0x180E, 0x1828, 0x1820});
  EXPECT_EQ(slot.convert_guarded(word), word);
  EXPECT_EQ(slot.convert_locked(word), word);
  EXPECT_EQ(slot.convert_locked(separated), separated);
  EXPECT_FALSE(slot.install(nullptr));
}

TEST(Gb2010Rows, ProcessSlotServesBothModes) {
  std::string word = utf8_of({0x182A, 0x1823, 0x1822, 0x1828, 0x180E, 0x1828, 0x1820});
  // The engine tests load Mongolian engines, which install their table in this slot.
  ASSERT_TRUE(gb2010_table_slot().install(nullptr));
  // With no table installed, text passes through unchanged.
  EXPECT_EQ(gb2010_convert_guarded(word), word);
  ASSERT_TRUE(gb2010_table_slot().install(std::make_shared<const Gb2010Table>(table_with_rows(""))));
  EXPECT_EQ(code_point_list(gb2010_convert_guarded(word)),
            shown(U"\u182A\u1823\u1836\u180B\u1822\u1828\u180E\u1828\u1820"));
  // Both modes rewrite the letters alike, but the locked one also turns the separator 180E into
  // 202F.
  EXPECT_EQ(code_point_list(gb2010_convert_locked(word)),
            shown(U"\u182A\u1823\u1836\u180B\u1822\u1828\u202F\u1828\u1820"));
  // Leaves the process slot empty, so no table from this test carries over into later ones.
  ASSERT_TRUE(gb2010_table_slot().install(nullptr));
  EXPECT_EQ(gb2010_convert_guarded(word), word);
}

}  // namespace
}  // namespace tavn
