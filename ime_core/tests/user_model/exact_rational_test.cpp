#include "ime_core/user_model/exact_rational.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

Rat rat(const char* numerator, const char* denominator) {
  return Rat::make(mpz_class(numerator), mpz_class(denominator)).value();
}

TEST(ExactRational, OrdersValuesExactly) {
  struct Case {
    Rat x;
    Rat y;
    std::strong_ordering order;
  };
  const Case cases[] = {
      {rat("-5", "7"), rat("0", "1"), std::strong_ordering::less},
      {rat("0", "1"), rat("0", "5"), std::strong_ordering::equal},
      {rat("1", "3"), rat("1", "2"), std::strong_ordering::less},
      {rat("-1", "3"), rat("-1", "2"), std::strong_ordering::greater},
      {rat("2", "4"), rat("1", "2"), std::strong_ordering::equal},
      {rat("1", "-2"), rat("-1", "2"), std::strong_ordering::equal},
      // Equal denominators: numerators of different sizes, negative ones reversed.
      {rat("18446744073709551616", "3"), rat("5", "3"), std::strong_ordering::greater},
      {rat("-18446744073709551616", "3"), rat("-5", "3"), std::strong_ordering::less},
      // Products far beyond four 64-bit limbs differing in the last unit.
      {rat("340282366920938463463374607431768211457", "115792089237316195423570985008687907853269984665640564039457584007913129639937"),
       rat("340282366920938463463374607431768211456", "115792089237316195423570985008687907853269984665640564039457584007913129639936"),
       std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact_value_cmp(c.x, c.y), c.order) << c.x.numerator().get_str() << "/" << c.x.denominator().get_str();
    EXPECT_EQ(exact_value_cmp(c.y, c.x), 0 <=> (c.order <=> 0));
  }
}

TEST(ExactRational, KeepsTheDenominatorPositiveAndRefusesZero) {
  EXPECT_FALSE(Rat::make(1, 0).has_value());
  Rat r = rat("3", "-4");
  EXPECT_EQ(r.numerator(), -3);
  EXPECT_EQ(r.denominator(), 4);
}

}  // namespace
}  // namespace tavn
