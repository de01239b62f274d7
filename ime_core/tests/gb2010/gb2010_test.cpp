#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "../menksoft/code_points.h"
#include "ime_core/gb2010/gb2010.h"

namespace tavn {
namespace {

using testdata::code_point_list;
using testdata::utf8_of;

struct Case {
  std::u32string input;
  std::u32string expected;
};

std::string shown(std::u32string_view text) { return code_point_list(utf8_of(text)); }

void expect_android(const Gb2010Table& table, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of(c.input), true)), shown(c.expected))
        << "input " << shown(c.input);
  }
}

// A table whose word map is not empty, so the letter rewriting runs.
Gb2010Table table_with_rows(std::string_view rows) {
  return parse_gb2010_table(std::string("w\t") + utf8_of({0x182A, 0x1820, 0x1822, 0x1828}) + "\t\n" + std::string(rows));
}

TEST(Gb2010, WithoutATableGb2010PassesEverythingThrough) {
  Gb2010TableSlot slot;
  for (std::u32string text : {std::u32string(U"\u1828\u1820\u180E\u1828\u1820"), std::u32string(U"\u182A\u1823\u1822\u1828"),
                              std::u32string(U"abc \u4E2D"), std::u32string()}) {
    EXPECT_EQ(slot.convert_guarded(utf8_of(text)), utf8_of(text));
  }
}

TEST(Gb2010, AndroidSeparatorRulesWithAnEmptyTable) {
  expect_android(Gb2010Table{}, {
      {U"\u1828\u1820\u180E\u1828\u1820", U"\u1828\u1820\u202F\u1828\u1820"},
      {U"\u1828\u1820\u180E\u1820", U"\u1828\u1820\u180E\u1820"},
      {U"\u1828\u1820\u180E\u1820\u180B", U"\u1828\u1820\u180E\u1820"},
      {U"\u1828\u1820\u180E\u1821\u180C\u202F\u1822", U"\u1828\u1820\u180E\u1821\u202F\u200D\u1822"},
      {U"\u1828\u1820\u180E", U"\u1828\u1820\u202F"},
      {U"\u1828\u1820\u202F\u1824\u1828", U"\u1828\u1820\u202F\u200D\u1824\u1828"},
      {U"\u1828\u1820\u202F\u1820", U"\u1828\u1820\u202F\u1820\u180B"},
      {U"\u1828\u1820\u202F\u1820\u180B", U"\u1828\u1820\u202F\u1820\u180B"},
      {U"\u1828\u1820\u202F\u1833\u1820", U"\u1828\u1820\u202F\u1833\u180B\u1820"},
      {U"\u1824\u1824", U"\u200D\u1824\u1824"},
      {U"\u1826\u1826", U"\u200D\u1826\u1826"},
      {U"\u1828\u1824\u1824", U"\u1828\u1824\u1824"},
      // Other text splits runs and is never touched.
      {U"\u1824\u1824 \u1824\u1824", U"\u200D\u1824\u1824 \u200D\u1824\u1824"},
      {U"a\u180E\u1828\u4E2D\u202F\u1822", U"a\u202F\u1828\u4E2D\u202F\u200D\u1822"},
  });
  Gb2010TableSlot slot;
  EXPECT_EQ(code_point_list(slot.convert_locked(utf8_of({0x1824, 0x1824}))), shown(U"\u200D\u1824\u1824"));
}

TEST(Gb2010, LettersRewrittenWhenTheTableHasWordsOrFlags) {
  Gb2010Table table = table_with_rows(std::string("n\t") + utf8_of({0x182B, 0x1823, 0x1822, 0x1828}) + "\n" +
                                      "p\t" + utf8_of({0x1821, 0x1822}) + "\n");
  struct Row {
    std::u32string input;
    std::u32string expected;
  };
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

TEST(Gb2010, OeAndUeInsertOnlyWhereTheirWindowIsFlagged) {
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

TEST(Gb2010, TableRowsAreReadByTag) {
  std::string a = utf8_of({0x1820});
  std::string b = utf8_of({0x1821});
  Gb2010Table table = parse_gb2010_table("# comment\r\nw\t" + a + "\t" + b + "\r\nf\t" + a + "\t1\nf\t" + b +
                                         "\tyes\nn\t" + a + "\np\t" + b + "\np\t\nw\tno value\nx\tignored\n\n");
  ASSERT_EQ(table.words.size(), 1u);
  EXPECT_EQ(table.words.at(a), b);
  EXPECT_TRUE(table.flags.at(a));
  EXPECT_FALSE(table.flags.at(b));
  EXPECT_TRUE(table.keep.contains(a));
  EXPECT_EQ(table.keep_patterns, std::vector<std::string>{b});
}

TEST(Gb2010, BrokenSlotLockPassesTextThroughInBothModes) {
  Gb2010TableSlot slot;
  ASSERT_TRUE(slot.install(std::make_shared<const Gb2010Table>(table_with_rows(""))));
  std::string word = utf8_of({0x182A, 0x1823, 0x1822, 0x1828});
  EXPECT_NE(slot.convert_guarded(word), word);
  EXPECT_THROW(slot.update([](std::shared_ptr<const Gb2010Table>&) { throw std::runtime_error("loader failed"); }),
               std::runtime_error);
  std::string separated = utf8_of({0x1828, 0x1820, 0x180E, 0x1828, 0x1820});
  EXPECT_EQ(slot.convert_guarded(word), word);
  EXPECT_EQ(slot.convert_locked(word), word);
  EXPECT_EQ(slot.convert_locked(separated), separated);
  EXPECT_FALSE(slot.install(nullptr));
}

TEST(Gb2010, ProcessSlotServesBothModes) {
  std::string word = utf8_of({0x182A, 0x1823, 0x1822, 0x1828, 0x180E, 0x1828, 0x1820});
  EXPECT_EQ(gb2010_convert_guarded(word), word);
  ASSERT_TRUE(gb2010_table_slot().install(std::make_shared<const Gb2010Table>(table_with_rows(""))));
  EXPECT_EQ(code_point_list(gb2010_convert_guarded(word)),
            shown(U"\u182A\u1823\u1836\u180B\u1822\u1828\u180E\u1828\u1820"));
  EXPECT_EQ(code_point_list(gb2010_convert_locked(word)),
            shown(U"\u182A\u1823\u1836\u180B\u1822\u1828\u202F\u1828\u1820"));
  ASSERT_TRUE(gb2010_table_slot().install(nullptr));
  EXPECT_EQ(gb2010_convert_guarded(word), word);
}

}  // namespace
}  // namespace tavn
