// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/terminal_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavn {
namespace {

// Checks that terminal terms are applied to a score one by one in slot order, with a check for a
// finite result after each, so a failure cannot be undone by a later term.
constexpr const char* kNonfinite = "domain_error: nonfinite operation/certificate";

// Fills the slots from the front; the list must fit them.
TerminalTerms terms(std::initializer_list<TerminalTerm> list) {
  TerminalTerms t;
  for (const TerminalTerm& term : list) t.slots[t.count++] = term;
  return t;
}

TEST(ApplyTerminalScore, TermsInSlotOrderWithAFinitenessCheckAfterEach) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = std::numeric_limits<double>::max();

  // With no terms there is no check at all, so even NaN passes through unchanged; a single term of
  // 0.0 is enough to refuse it.
  auto untouched = apply_terminal_score(TerminalTerms{}, nan);
  ASSERT_TRUE(untouched.has_value());
  EXPECT_TRUE(std::isnan(*untouched));
  EXPECT_EQ(apply_terminal_score(terms({{false, 0.0}}), nan).error(), kNonfinite);

  EXPECT_EQ(*apply_terminal_score(terms({{true, 1.8}}), 5.0), 5.0 - 1.8);
  EXPECT_EQ(*apply_terminal_score(terms({{false, -1.8}}), 5.0), 5.0 + -1.8);
  // (0.1 + 0.2) - 0.3 in this order, not 0.1 + (0.2 - 0.3).
  EXPECT_EQ(*apply_terminal_score(terms({{false, 0.2}, {true, 0.3}}), 0.1), (0.1 + 0.2) - 0.3);

  // The overflow after the first term fails although the second would bring x back.
  EXPECT_EQ(apply_terminal_score(terms({{false, big}, {true, big}}), big).error(), kNonfinite);
  // Adding 1 and 2 to -big rounds back to -big, so only the third term overflows.
  EXPECT_EQ(apply_terminal_score(terms({{false, 1.0}, {false, 2.0}, {true, big}, }), -big).error(), kNonfinite);

  // Slots beyond the count are ignored.
  TerminalTerms one = terms({{false, 1.0}});
  // An infinity past the count would make the result fail if it were read.
  one.slots[1] = {false, std::numeric_limits<double>::infinity()};
  EXPECT_EQ(*apply_terminal_score(one, 1.0), 2.0);
}

}  // namespace
}  // namespace tavn
