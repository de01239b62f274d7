// SPDX-License-Identifier: Apache-2.0
// Conversions without a table; those over tables read from rows are tested beside the engine
// loader's reader, in the engine tests (gb2010_rows_test.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "../menksoft/code_points.h"
#include "ime_core/gb2010/gb2010.h"

namespace tavn {
namespace {

using testdata::code_point_list;
using testdata::utf8_of;

// Runs Mongolian text through gb2010_convert and Gb2010TableSlot and compares the results. Cases
// are written as UTF-32, converted to UTF-8 for the call, and compared as code point lists, since
// separators and joiners cannot be seen in plain text. An empty slot behaves differently by entry
// point: convert_guarded returns its input, while convert_locked still applies the separator
// rules.
struct Case {
  std::u32string input;
  std::u32string expected;
};

std::string shown(std::u32string_view text) { return code_point_list(utf8_of(text)); }

// The last argument of gb2010_convert turns on the rules that these cases expect.
void expect_android(const Gb2010Table& table, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(code_point_list(gb2010_convert(table, utf8_of(c.input), true)), shown(c.expected))
        << "input " << shown(c.input);
  }
}

TEST(Gb2010, WithoutATableGb2010PassesEverythingThrough) {
  Gb2010TableSlot slot;
  // The first text holds a U+180E that the separator rules would turn into U+202F, so an unchanged
  // result shows they did not run.
  for (std::u32string text : {std::u32string(U"\u1828\u1820\u180E\u1828\u1820"), std::u32string(U"\u182A\u1823\u1822\u1828"),
                              std::u32string(U"abc \u4E2D"), std::u32string()}) {
    EXPECT_EQ(slot.convert_guarded(utf8_of(text)), utf8_of(text));
  }
}

TEST(Gb2010, AndroidSeparatorRulesWithAnEmptyTable) {
  // U+180E stays before a lone final U+1820 or U+1821, whose variation selector is dropped, and
  // otherwise becomes U+202F.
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
  // The same pair as above gains its leading U+200D through a slot without a table.
  EXPECT_EQ(code_point_list(slot.convert_locked(utf8_of({0x1824, 0x1824}))), shown(U"\u200D\u1824\u1824"));
}

}  // namespace
}  // namespace tavn
