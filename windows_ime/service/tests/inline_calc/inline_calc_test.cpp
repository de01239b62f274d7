// SPDX-License-Identifier: Apache-2.0
#include "inline_calc/inline_calc.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "calc/calc.h"

namespace tavn {
namespace {

struct Case {
  std::string_view text;
  std::optional<std::string_view> expression;  // none: no calculation
  std::string_view result = "";
};

constexpr std::nullopt_t kNone = std::nullopt;

// The calculator as the candidate list meets it: the text before the caret in, the expression
// and its value out.
const Case kCases[] = {
    // Plain sums and the final "=".
    {"1+2", "1+2", "3"},
    {"12*3=", "12*3=", "36"},
    {"12*3＝", "12*3＝", "36"},
    {"1+2 =", "1+2 =", "3"},
    // Full-width digits and signs, the shown signs.
    {"１２＋３", "１２＋３", "15"},
    {"（１＋２）＊３", "（１＋２）＊３", "9"},
    {"１．５／０．５", "１．５／０．５", "3"},
    {"３－１０", kNone},  // a date
    {"３－１００", "３－１００", "-97"},
    {"５０％", "５０％", "0.5"},
    {"3×4", "3×4", "12"},
    {"8÷2", "8÷2", "4"},
    {"7−10", "7−10", "-3"},
    {"-5+3", "-5+3", "-2"},
    {"2*-3", "2*-3", "-6"},
    {"--2+1", "--2+1", "3"},
    {"+2*+3", "+2*+3", "6"},
    {"2+3*4", "2+3*4", "14"},
    {"(2+3)*4", "(2+3)*4", "20"},
    {"10-2-3", "10-2-3", "5"},
    {"64/4/2", "64/4/2", "8"},
    {" ( 1 + 2 ) * 3", "( 1 + 2 ) * 3", "9"},
    // Full-width e and the ideographic space mean nothing; a full-width letter ends the scan.
    {"2ｅ3+1", "3+1", "4"},
    {"1+\u30002", kNone},
    // Boundaries: a name before the expression blocks it, a space or a Chinese character does not.
    {"abc1+2", kNone},
    {"x1+2", kNone},
    {"_1+2", kNone},
    {"abe+1", kNone},
    {"abc 1+2", "1+2", "3"},
    {"x 1+2", "1+2", "3"},
    {"价1+2", "1+2", "3"},
    {"价格1+2", "1+2", "3"},
    {"e1+2", kNone},
    {"e+1", kNone},
    // Guards.
    {"", kNone},
    {"5", kNone},
    {"-5", kNone},
    {"1+", kNone},
    {"1*", kNone},
    {"(1+2", kNone},
    {"1+2)", kNone},
    {"1.+2.", kNone},
    {"1+2 ", kNone},
    {"1+2  ", kNone},
    {"=", kNone},
    {"1+2==", kNone},
    {"2^3", kNone},
    {"1/0", kNone},
    {"1=1+1", kNone},
    {"1.2.3+1", kNone},
    {"1..2+1", kNone},
    {"1 2+1", kNone},
    {"()+1", kNone},
    {"(1+2)(3)", kNone},
    // Number codes: dates, telephone groups, codes and leading zeros are typed as they are.
    {"5-3", kNone},
    {"12-25", kNone},
    {"2024-1", kNone},
    {"2024-01-15", kNone},
    {"010-1234-5678", kNone},
    {"0471-123-4567", kNone},
    {"100-200", kNone},
    {"123-456-789-012", kNone},
    {"007+1", kNone},
    {"1+007", kNone},
    {"(012)*2", kNone},
    {"100-3", "100-3", "97"},
    {"12345-12", "12345-12", "12333"},
    {"1-2-3", "1-2-3", "-4"},
    {"12-1234-5", "12-1234-5", "-1227"},
    {"10-20-30-40-50", "10-20-30-40-50", "-130"},
    {"0.5+1", "0.5+1", "1.5"},
    {"0+1", "0+1", "1"},
    // Exact decimals and the ten decimals shown.
    {"0.1+0.2", "0.1+0.2", "0.3"},
    {"1/3", "1/3", "0.3333333333"},
    {"2/3", "2/3", "0.6666666667"},
    {"1/3*3", "1/3*3", "1"},
    {"-2/3", "-2/3", "-0.6666666667"},
    {"10/4", "10/4", "2.5"},
    {"1/8", "1/8", "0.125"},
    // One removed digit at a time, each rounding half away from zero.
    {"0.12345678904445*1", "0.12345678904445*1", "0.1234567891"},
    {"-0.12345678904445*1", "-0.12345678904445*1", "-0.1234567891"},
    // A rounding that carries across the decimal point.
    {"0.99999999999*1", "0.99999999999*1", "1"},
    {"9.99999999999+0", "9.99999999999+0", "10"},
    {"0.00000000004+0", "0.00000000004+0", "4E-11"},
    {"0.00000000005+0.0000000001", "0.00000000005+0.0000000001", "0.0000000002"},
    // Percent.
    {"50%", "50%", "0.5"},
    {"10%", "10%", "0.1"},
    {"-50%+1", "-50%+1", "0.5"},
    {"(1+1)%", "(1+1)%", "0.02"},
    {"50 %%", "50 %%", "0.005"},
    {"200*5%", "200*5%", "10"},
    // Exponents and the change to scientific notation.
    {"2e3+1", "2e3+1", "2001"},
    {"2E3+1", "2E3+1", "2001"},
    {"2e+3+1", "2e+3+1", "2001"},
    {"2e-3+1", "2e-3+1", "1.002"},
    {"1e15*1", "1e15*1", "1E15"},
    {"-1e15*1", "-1e15*1", "-1E15"},
    {"1e14*1", "1e14*1", "100000000000000"},
    {"123456789012345*1", "123456789012345*1", "123456789012345"},
    {"1234567890123456*1", "1234567890123456*1", "1.23456789E15"},
    {"1e-10*1", "1e-10*1", "0.0000000001"},
    {"1e-11*1", "1e-11*1", "1E-11"},
    {"-2.5e-12*1", "-2.5e-12*1", "-2.5E-12"},
    {"1e20*1", "1e20*1", "1E20"},
    {"99999999995e10*1", "99999999995e10*1", "1E21"},
    {"12345678915e10*1", "12345678915e10*1", "1.234567892E20"},
    {"0+1e-50", "0+1e-50", "1E-50"},
    {"1e-50+0", "1e-50+0", "1E-50"},
    {"1e999*10", "1e999*10", "1E1000"},
    {"1e1000+1", kNone},
    {"1e-1000+1", kNone},
    {"0e1000+1", kNone},
    {"0e999+1", "0e999+1", "1"},
    {"1e99999999999+1", kNone},
    {"1e50+1", "1e50+1", "1E50"},
    {"1e20+1", "1e20+1", "1E20"},
    // Sixteen significant digits, more are rounded at the seventeenth.
    {"12345678901234567*1", "12345678901234567*1", "1.23456789E16"},
    {"0.1234567890123456789*10000000000", "0.1234567890123456789*10000000000", "1234567890.123457"},
    {"0.00000000000000000001+0", "0.00000000000000000001+0", "1E-20"},
    // Overflow of the mantissa: no result.
    {"1e30*1e30", "1e30*1e30", "1E60"},
    {"9999999999999999e20+1", "9999999999999999e20+1", "1E36"},
    {"9999999999999999e23+1", kNone},
    {"1e38+1", "1e38+1", "1E38"},
    {"1e39+1", kNone},
    {"1e41+1", "1e41+1", "1E41"},
};

TEST(InlineCalc, TableOfCases) {
  for (const Case& c : kCases) {
    const std::optional<InlineCalc> found = inline_calc(c.text);
    if (!c.expression || c.result.empty()) {
      EXPECT_FALSE(found) << "'" << c.text << "' gave " << (found ? found->result : "");
      continue;
    }
    ASSERT_TRUE(found) << "'" << c.text << "'";
    EXPECT_EQ(found->expression, *c.expression) << c.text;
    EXPECT_EQ(found->result, c.result) << c.text;
  }
}

// The calculator reads a typed expression straight from its ASCII form; the candidate's display
// form must come to the same value.
TEST(InlineCalc, TheDisplayFormGivesTheSameValue) {
  std::size_t compared = 0;
  for (const Case& c : kCases) {
    const std::optional<InlineCalc> found = inline_calc(c.text);
    if (!found || found->expression.find_first_not_of("0123456789+-*/%.()= eE") != std::string::npos) continue;
    std::string display;
    for (const char ch : found->expression) {
      display += ch == '*' ? "\u00D7" : ch == '-' ? "\u2212" : ch == '/' ? "\u00F7" : std::string(1, ch);
    }
    if (display.ends_with('=')) display.pop_back();
    EXPECT_EQ(calc_evaluate(display), found->result) << c.text;
    ++compared;
  }
  EXPECT_GT(compared, 60U);
}

TEST(InlineCalc, ExpressionOfAtMost256Characters) {
  // "1+1+...+1": 2n-1 characters.
  std::string sum = "1";
  while (sum.size() < 255) sum += "+1";
  ASSERT_EQ(sum.size(), 255U);
  ASSERT_TRUE(inline_calc(sum));
  EXPECT_EQ(inline_calc(sum)->result, "128");
  EXPECT_EQ(inline_calc(" " + sum)->result, "128");   // 256 characters: the space goes first
  EXPECT_EQ(inline_calc("2" + sum)->result, "148");   // 256 characters
  EXPECT_FALSE(inline_calc("12" + sum));              // 257 characters
  EXPECT_EQ(inline_calc("价" + sum)->result, "128");  // the scan stops at the Chinese character

  // Full-width characters count one each, not by their bytes.
  std::string wide = "１";
  while (wide.size() < 255 * 3) wide += "＋１";
  EXPECT_EQ(inline_calc(wide)->result, "128");
  EXPECT_FALSE(inline_calc("１２" + wide));
}

TEST(InlineCalc, DeepParenthesesEvaluateWithinTheLimit) {
  const std::string deep = std::string(126, '(') + "1+1" + std::string(126, ')');
  ASSERT_EQ(deep.size(), 255U);
  ASSERT_TRUE(inline_calc(deep));
  EXPECT_EQ(inline_calc(deep)->result, "2");
  // Far deeper nesting than any expression the session offers is refused, not recursed into.
  EXPECT_FALSE(calc_evaluate(std::string(100000, '(') + "1"));
  EXPECT_FALSE(calc_evaluate(std::string(100000, '-') + "1"));
  EXPECT_EQ(calc_evaluate(std::string(200, '-') + "1"), "1");
}

TEST(InlineCalc, NumberCodes) {
  struct Code {
    std::u32string_view text;
    bool code;
  };
  const Code codes[] = {
      {U"2024-01-15", true}, {U"2024-1-5", true},  {U"12-25", true},          {U"5-3", true},
      {U"12-3", true},       {U"2024-123", true}, {U"123-45", false},        {U"010-1234-5678", true},
      {U"10-123", true},     {U"1234-5678", true}, {U"12-34", true},          {U"12345-678", true},
      {U"100-200", true},    {U"100-3", false},    {U"1-2-3", false},         {U"1--2", false},
      {U"-1-2", false},      {U"1-2-", false},     {U"12-345-678-901", true}, {U"12-345-678-901-234", false},
      {U"007+1", true},      {U"1+0.5", false},    {U"0.05+1", false},        {U"1e05+1", false},
      {U"1*(09)", true},     {U"1−007", true},     {U"1−0.07", false},        {U"100", false},
  };
  for (const Code& c : codes) EXPECT_EQ(looks_like_number_code(c.text), c.code) << c.text.size();
}

TEST(CalcEvaluate, DisplayFormWithDanglingEnds) {
  struct Eval {
    std::string_view expression;
    std::optional<std::string_view> result;
  };
  const Eval cases[] = {
      {"1+2", "3"},         {" 1+2 ", "3"},        {"1+2+", "3"},       {"1+2 × ", "3"},
      {"(1+2", "3"},        {"((1+2)×3", "9"},     {"2×(3+", "6"},      {"1+−", "1"},
      {"1.", "1"},          {"1*2", std::nullopt}, {"1/2", std::nullopt}, {"", std::nullopt},
      {"   ", std::nullopt}, {"(", std::nullopt},  {"+", std::nullopt}, {"1)", std::nullopt},
      {"2e", std::nullopt}, {"2e+", std::nullopt}, {"2e−3", "0.002"},   {"2 e3", std::nullopt},
      {".", std::nullopt},  {".5+.5", "1"},        {"1 %", "0.01"},     {"6÷−2", "-3"},
  };
  for (const Eval& c : cases) {
    const std::optional<std::string> got = calc_evaluate(c.expression);
    if (!c.result) {
      EXPECT_FALSE(got) << "'" << c.expression << "' gave " << got.value_or("");
    } else {
      EXPECT_EQ(got, std::string(*c.result)) << "'" << c.expression << "'";
    }
  }
}

}  // namespace
}  // namespace tavn
