// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/choice_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ime_core/json/json.h"
#include "ime_core/user_model/model_reader.h"
#include "model_fixtures.h"

namespace tavn {
namespace {

// Builds choice-model JSON as text, parses it, and checks either the decoded values or the exact
// error message. Text passes through parse_model_json_value first and then through
// parse_exact_dyadic, parse_choice_model or a field check within them, so a refusal can come from
// either stage. The tables write "(accepted)" for success, which lets one string comparison cover
// both outcomes. section() and actor() assemble larger documents from JSON fragments, so a case
// spells out just the part it changes. The later tests leave JSON behind and check exact rounding,
// the model derived from user words, and feature order.
JsonValue json(const std::string& text) {
  auto value = parse_model_json_value(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(JsonValue{});
}

// Both arguments are pasted between quotes without escaping, so they must not contain quotes or
// backslashes. Signs, letters and empty text reach the parser unchanged, which is what the
// malformed cases rely on.
std::string dyadic_error(const std::string& coefficient, const std::string& exponent) {
  auto value = parse_exact_dyadic(json(R"({"coefficient":")" + coefficient + R"(","exponent":")" + exponent + "\"}"));
  return value ? "(accepted)" : value.error().message;
}

// A value has one accepted spelling: the coefficient is odd, or is 0 with exponent 0, and neither
// number has a plus sign, leading zeros or a minus before zero. So 6 with exponent 0 is refused,
// because the same value is written as 3 with exponent 1.
TEST(ChoiceModel, ReadsOnlyCanonicalExactDyadics) {
  struct Case {
    const char* coefficient;
    const char* exponent;
    const char* message;
  };
  // Accepted exponents run from -1074 to 1088. The two huge exponents sit at the edge of a signed
  // 32-bit integer: 2147483648 does not fit and is an invalid exponent, while -2147483648 fits and
  // then fails the range check, hence its different message.
  const Case cases[] = {
      {"3", "1", "(accepted)"},
      {"-1", "-1", "(accepted)"},
      {"0", "0", "(accepted)"},
      {"1", "-1074", "(accepted)"},
      {"1", "1088", "(accepted)"},
      {"6", "0", "noncanonical exact dyadic number"},
      {"0", "1", "noncanonical exact dyadic number"},
      {"-0", "0", "noncanonical exact dyadic number"},
      {"+3", "0", "noncanonical exact dyadic number"},
      {"03", "0", "noncanonical exact dyadic number"},
      {"3a", "0", "noncanonical exact dyadic number"},
      {"", "0", "noncanonical exact dyadic number"},
      {"1", "-1075", "noncanonical exact dyadic number"},
      {"1", "1089", "noncanonical exact dyadic number"},
      {"3", "1088", "exact contribution exceeds the bound implied by its revision"},
      {"3", "+1", "noncanonical choice exponent"},
      {"3", "01", "noncanonical choice exponent"},
      {"3", "-0", "noncanonical choice exponent"},
      {"3", "", "invalid choice exponent"},
      {"3", "-", "invalid choice exponent"},
      {"3", "1.0", "invalid choice exponent"},
      {"3", "2147483648", "invalid choice exponent"},
      {"3", "-2147483648", "noncanonical exact dyadic number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dyadic_error(c.coefficient, c.exponent), c.message) << c.coefficient << " " << c.exponent;
  }
  // 2^2163 - 1 has 652 digits and reaches the bound exactly; one more bit exceeds it.
  mpz_class limit;
  // A magnitude has to stay below 2^1089, which is 2^2163 units of 2^-1074. That equals 2^64 times
  // the 2^1025 allowed per revision, so even the largest 64-bit revision could not account for
  // more.
  mpz_ui_pow_ui(limit.get_mpz_t(), 2, 2163);
  ASSERT_EQ(mpz_class(limit - 1).get_str().size(), 652u);
  EXPECT_EQ(dyadic_error(mpz_class(limit - 1).get_str(), "-1074"), "(accepted)");
  // 2^2163 itself is even and so is not a canonical coefficient. Stepping to the odd 2^2163 + 1,
  // which still has 652 digits, lets the magnitude check be the one that refuses it.
  EXPECT_EQ(dyadic_error(mpz_class(limit + 1).get_str(), "-1074"), "exact contribution exceeds the bound implied by its revision");
  // The coefficient is odd and well formed, so its 653 digits are what make it fail. Length is
  // reported as a form error, not as an exceeded bound.
  EXPECT_EQ(dyadic_error(std::string(653, '1'), "-1074"), "noncanonical exact dyadic number");

  auto three_halves = parse_exact_dyadic(json(R"({"coefficient":"3","exponent":"-1"})"));
  ASSERT_TRUE(three_halves.has_value());
  // Both sides are 3 x 2^1073 units: 3 x 2^-1 is counted in steps of 2^-1074.
  EXPECT_EQ(three_halves->units, testdata::dyadic(1.5).units);
  EXPECT_EQ(parse_exact_dyadic(json(R"({"coefficient":3,"exponent":"0"})")).error().message,
            "choice field coefficient must be string");
  EXPECT_EQ(parse_exact_dyadic(json(R"({"coefficient":"3","exponent":0})")).error().message,
            "choice field exponent must be string");
  EXPECT_EQ(parse_exact_dyadic(json(R"({"coefficient":"3"})")).error().message, "choice schema fields differ or repeat");
  EXPECT_EQ(parse_exact_dyadic(json("1")).error().message, "choice object required");
}

TEST(ChoiceModel, ReadsRevisionStrings) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Revisions cover the whole unsigned 64-bit range, so 2^64 - 1 passes and 2^64 does not. Text
  // that yields no number in range is "invalid", while "+5" and "007" do name a number and fail
  // only for their spelling.
  const Case cases[] = {{"0", "(accepted)"},
                        {"18446744073709551615", "(accepted)"},
                        {"18446744073709551616", "invalid choice revision"},
                        {"", "invalid choice revision"},
                        {"+", "invalid choice revision"},
                        {"-", "invalid choice revision"},
                        {"-5", "invalid choice revision"},
                        {"5x", "invalid choice revision"},
                        {"+5", "noncanonical choice revision"},
                        {"007", "noncanonical choice revision"}};
  for (const Case& c : cases) {
    auto revision = parse_choice_revision(c.text);
    EXPECT_EQ(revision ? std::string("(accepted)") : revision.error().message, c.message) << c.text;
  }
}

// A choice section with the given members in place of the defaults.
std::string section(const std::string& actors = "{}", const std::string& readings = "{}",
                    const std::string& rejected = "{}", const std::string& last = "null",
                    const std::string& revision = "\"0\"") {
  // The fragments go in as raw JSON. The revision therefore brings its own quotes, which lets a
  // case pass a bare 4 to get the wrong type. featureContract has to stay first, because some
  // cases patch this text at fixed offsets.
  return R"({"featureContract":"tavn.choice.word-pair.v1","modelRevision":)" + revision + R"(,"actors":)" + actors +
         R"(,"registeredReadings":)" + readings + R"(,"rejectedCandidates":)" + rejected + R"(,"lastCommit":)" + last +
         "}";
}

// Unlike section(), this adds the quotes around the revision itself, so a case that needs a
// numeric revision writes the whole actor by hand.
std::string actor(const std::string& revision, const std::string& words, const std::string& pairs = "{}") {
  return R"({"revision":")" + revision + R"(","words":)" + words + R"(,"pairs":)" + pairs + "}";
}

// This is a plain character pointer, and two of those cannot be joined with +. Users turn it into
// a std::string first.
const char* const kOne = R"({"coefficient":"1","exponent":"0"})";

// Each case breaks one rule and expects the message of the check that catches it, so the order of
// checks matters where a document breaks more than one. Changing a message or swapping two checks
// shows up here.
TEST(ChoiceModel, RefusesBadSectionsWithTheirMessages) {
  const std::string one = kOne;
  const std::string zero = R"({"coefficient":"0","exponent":"0"})";
  const std::string max_weight = R"({"coefficient":"1","exponent":"1025"})";
  const std::string huge = R"({"coefficient":"1","exponent":"1023"})";
  struct Case {
    std::string text;
    const char* message;
  };
  // The replace() offsets count into section()'s text: position 1 with length 17 is the quoted
  // key, 19 with 26 is the quoted contract, and 20 with 24 is the contract without quotes. In the
  // overflow cases each weight of 2^1023 is finite alone, but two add up to 2^1024. That is caught
  // both across two actors and between a word and a pair ending in that word.
  const Case cases[] = {
      {"1", "choice object required"},
      {R"({"featureContract":"tavn.choice.word-pair.v1"})", "choice schema fields differ or repeat"},
      {section().replace(1, 17, "\"featureContracts\""), "choice schema fields differ or repeat"},
      {section().replace(19, 26, "1"), "choice field featureContract must be string"},
      {section().replace(20, 24, "tavn.choice.word-pair.v2"), "unsupported choice feature contract"},
      {section("{}", "{}", "{}", "null", "4"), "choice field modelRevision must be string"},
      {section("{}", "{}", "{}", "null", "\"04\""), "noncanonical choice revision"},
      {section("[]"), "invalid model JSON"},
      {section("1"), "choice object required"},
      {section(R"({"":)" + actor("1", "{}") + "}"), "empty or NUL choice text"},
      {section(R"({"a":1})"), "choice object required"},
      {section(R"({"a":{"revision":"1","words":{}}})"), "choice schema fields differ or repeat"},
      {section(R"({"a":{"revision":1,"words":{},"pairs":{}}})"), "choice field revision must be string"},
      {section(R"({"a":)" + actor("1", "1") + "}"), "choice object required"},
      {section(R"({"a":)" + actor("1", R"({"w\u0000":)" + one + "}") + "}"), "empty or NUL choice text"},
      {section(R"({"a":)" + actor("1", "{}", R"({"x":{}})") + "}"), "empty sparse choice pair row"},
      {section(R"({"a":)" + actor("1", "{}", R"({"x":1})") + "}"), "choice object required"},
      {section(R"({"a":)" + actor("1", "{}", R"({"x":{"":)" + one + "}}") + "}"), "empty or NUL choice text"},
      {section(R"({"a":)" + actor("0", "{}") + "}"), "signed writer revision must be positive"},
      {section(R"({"a":)" + actor("1", R"({"w":)" + zero + "}") + "}"),
       "zero contributions must be omitted from sparse rows"},
      {section(R"({"a":)" + actor("1", R"({"w":)" + max_weight + "}") + "}"),
       "exact contribution exceeds the bound implied by its revision"},
      {section(R"({"a":)" + actor("1", R"({"w":)" + huge + "}") + R"(,"b":)" + actor("1", R"({"w":)" + huge + "}") +
               "}"),
       "signed parameter is not finite binary64"},
      {section(R"({"a":)" + actor("1", R"({"w":)" + huge + "}", R"({"v":{"w":)" + huge + "}}") + "}"),
       "signed parameter is not finite binary64"},
      {section("{}", R"({"w":{}})"), "invalid reading support row"},
      {section("{}", R"({"w":1})"), "choice object required"},
      {section("{}", R"({"":{"r":1}})"), "empty or NUL choice text"},
      {section("{}", "{}", R"({"x":2})"), "invalid choice support entry"},
      {section("{}", "{}", R"({"x":true})"), "invalid choice support entry"},
      {section("{}", "{}", R"({"x":"1"})"), "invalid choice support entry"},
      {section("{}", "{}", "[]"), "invalid model JSON"},
      {section("{}", "{}", "{}", R"({"owner":"a","sequence":"0"})"), "zero completed sequence"},
      {section("{}", "{}", "{}", R"({"owner":"a"})"), "choice schema fields differ or repeat"},
      {section("{}", "{}", "{}", R"({"owner":1,"sequence":"1"})"), "choice field owner must be string"},
      {section("{}", "{}", "{}", R"({"owner":"","sequence":"1"})"), "empty or NUL choice text"},
      {section("{}", "{}", "{}", R"({"owner":"a","sequence":1})"), "choice field sequence must be string"},
      {section("{}", "{}", "{}", "false"), "choice object required"},
  };
  for (const Case& c : cases) {
    auto value = parse_model_json_value(c.text);
    // This text stands when parse_model_json_value refuses the document, as it does for the cases
    // with an array. parse_choice_model never sees those.
    std::string message = "invalid model JSON";
    if (value) {
      auto model = parse_choice_model(*value);
      message = model ? "(accepted)" : model.error().message;
    }
    EXPECT_EQ(message, c.message) << c.text;
  }
  // Exactly at the bound: |value| below revision x 2^1025 passes with a larger revision.
  auto value = parse_model_json_value(section(R"({"a":)" + actor("2", R"({"w":)" + max_weight + "}") + "}"));
  auto model = parse_choice_model(*value);
  // With revision 2 the limit is 2 x 2^1025, so the weight of 2^1025 clears the bound that stopped
  // it at revision 1. It then fails because finite binary64 values stay below 2^1024.
  EXPECT_EQ(model ? std::string("(accepted)") : model.error().message, "signed parameter is not finite binary64");
}

TEST(ChoiceModel, CombinesActorWeightsExactlyAndRoundsOnce) {
  // Two actors whose weights only sum exactly: 2^-1074 + (1 - 2^-1074) = 1.
  std::string small = R"({"coefficient":"1","exponent":"-1074"})";
  mpz_class almost_one;
  mpz_ui_pow_ui(almost_one.get_mpz_t(), 2, 1074);
  // 2^1074 - 1 is odd, so it is a canonical coefficient, and adding the other actor's single unit
  // gives exactly 2^1074 units, or 1.0.
  almost_one -= 1;
  std::string big = R"({"coefficient":")" + almost_one.get_str() + R"(","exponent":"-1074"})";
  std::string three = R"({"coefficient":"3","exponent":"-2"})";
  // Actor b and reading r2 are written before a and r1, so the checks below cannot depend on the
  // order of the input.
  auto value = parse_model_json_value(section(
      R"({"b":)" + actor("1", R"({"w":)" + big + "}", R"({"x":{"y":)" + three + R"(,"z":)" + std::string(kOne) + "}}") +
          R"(,"a":)" + actor("3", R"({"w":)" + small + R"(,"x":)" + std::string(kOne) + "}") + "}",
      R"({"w":{"r2":1,"r1":1}})", R"({"q":1})", R"({"owner":"a","sequence":"7"})", "\"12\""));
  ASSERT_TRUE(value.has_value()) << big;
  auto model = parse_choice_model(*value);
  ASSERT_TRUE(model.has_value()) << model.error().message;
  EXPECT_EQ(model->model_revision, 12u);
  EXPECT_EQ(model->combined_words.at("w"), 1.0);
  EXPECT_EQ(model->combined_words.at("x"), 1.0);
  // Only actor b holds this pair, with 3 x 2^-2 = 0.75. The next two lookups show that both a
  // missing second word and a missing row read as 0.0 and not as an error.
  EXPECT_EQ(choice_pair_lookup(*model, "x", "y"), 0.75);
  EXPECT_EQ(choice_pair_lookup(*model, "x", "q"), 0.0);
  EXPECT_EQ(choice_pair_lookup(*model, "w", "y"), 0.0);
  EXPECT_EQ(model->actors.at("a").revision, 3u);
  // Words and pairs share one feature map: the word w plus the pairs (x, y) and (x, z) make three.
  EXPECT_EQ(model->actors.at("b").features.size(), 3u);
  EXPECT_EQ(model->registered_readings.at("w").size(), 2u);
  EXPECT_EQ(*model->registered_readings.at("w").begin(), "r1");
  EXPECT_TRUE(model->rejected_candidates.contains("q"));
  EXPECT_EQ(model->last_commit, (ChoiceCommit{"a", 7}));
}

TEST(ChoiceModel, RoundsExactSumsToTheNearestBinary64) {
  auto units_of = [](const char* value) { return mpz_class(value); };
  // 2^53 + 1 units rounds to even (2^53); 2^53 + 3 rounds up; just above half rounds up.
  mpz_class two53;
  mpz_ui_pow_ui(two53.get_mpz_t(), 2, 53);
  double unit = std::ldexp(1.0, -1074);
  // From 2^53 units upwards, neighbouring doubles are two units apart, so 2^53 + 1 lies midway and
  // goes to the even neighbour below. 2^53 + 3 is also midway, but there the even neighbour is
  // 2^53 + 4.
  EXPECT_EQ(*exact_dyadic_to_f64(two53 + 1), std::ldexp(1.0, 53) * unit);
  EXPECT_EQ(*exact_dyadic_to_f64(two53 + 3), (std::ldexp(1.0, 53) + 4) * unit);
  EXPECT_EQ(*exact_dyadic_to_f64(-(two53 * 4 + 3)), -(std::ldexp(1.0, 55) + 4) * unit);
  EXPECT_EQ(*exact_dyadic_to_f64(units_of("5")), 5 * unit);
  EXPECT_EQ(*exact_dyadic_to_f64(units_of("0")), 0.0);
  // The largest finite binary64 and the first value that rounds past it.
  mpz_class max_units(testdata::dyadic(1.7976931348623157e308).units);
  EXPECT_EQ(*exact_dyadic_to_f64(max_units), 1.7976931348623157e308);
  mpz_class half_step;
  // The largest finite double has a last place worth 2^971, so half a step is 2^970, or 2^(970 +
  // 1074) units. Landing exactly on that midpoint would round to 2^1024, so no value is returned;
  // one unit less rounds back to the maximum.
  mpz_ui_pow_ui(half_step.get_mpz_t(), 2, 970 + 1074);
  EXPECT_FALSE(exact_dyadic_to_f64(max_units + half_step).has_value());
  EXPECT_EQ(*exact_dyadic_to_f64(max_units + half_step - 1), 1.7976931348623157e308);
}

TEST(ChoiceModel, BinaryValuesCountUnitsOfTheSmallestSubnormal) {
  const auto power_of_two = [](unsigned k) {
    mpz_class x = 1;
    // Shifts 1 left by k bits in place, giving 2^k as an integer far beyond any built-in type.
    mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), k);
    return x;
  };
  struct Case {
    double x;
    mpz_class units;
  };
  // A value 2^e is 2^(e + 1074) units, so 0.25 gives 2^1072 and the smallest normal, 2^-1022,
  // gives 2^52. The maximum is (2^53 - 1) x 2^971, hence the shift of 1023 + 1074 - 52 = 2045.
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {std::numeric_limits<double>::denorm_min(), 1},
      {-std::numeric_limits<double>::denorm_min(), -1},
      {0.25, power_of_two(1072)},
      {1.0, power_of_two(1074)},
      {-0.75, -3 * power_of_two(1072)},
      {std::numeric_limits<double>::min(), power_of_two(52)},
      {std::numeric_limits<double>::max(), (power_of_two(53) - 1) * power_of_two(1023 + 1074 - 52)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact_units_of(c.x), c.units) << c.x;
    // Negative zero has 0 units like positive zero, so its sign does not survive the trip. The
    // comparison still holds because 0.0 == -0.0.
    EXPECT_EQ(*exact_dyadic_to_f64(c.units), c.x) << c.x;
  }
}

TEST(ChoiceModel, VersionOneUserWordsGiveTheDerivedChoiceModel) {
  UserWordTable rows;
  // Readings with a count of 0 are not registered, and a word left with none gets no entry at all.
  // So "a" disappears and "b" keeps z, whose 0.5 shows that a fraction is enough.
  rows.rows.push_back({"a", {{"x", 0}, {"y", 0}}, 0});
  rows.rows.push_back({"b", {{"z", 0.5}, {"y", 0}}, 0});
  ChoiceModel model = default_choice_model(rows);
  EXPECT_EQ(model.model_revision, 0u);
  EXPECT_TRUE(model.actors.empty());
  EXPECT_FALSE(model.last_commit.has_value());
  ASSERT_EQ(model.registered_readings.size(), 1u);
  EXPECT_EQ(model.registered_readings.at("b"), (std::set<std::string, std::less<>>{"z"}));
}

// A feature without a second word sorts before every pair, whatever its text: the word "z"
// precedes the pair (a, b). An absent second word differs from an empty one, which still makes a
// pair.
TEST(ChoiceModel, FeaturesOrderWordsBeforePairs) {
  ChoiceFeature word_z{"z", std::nullopt};
  ChoiceFeature pair_a{"a", "b"};
  ChoiceFeature pair_a_short{"a", ""};
  EXPECT_TRUE(word_z < pair_a);
  EXPECT_FALSE(pair_a < word_z);
  EXPECT_TRUE(pair_a_short < pair_a);
  // Text compares by bytes, so capital B comes before small a. The extra parentheses keep the
  // macro from splitting its argument at the commas inside the braces.
  EXPECT_TRUE((ChoiceFeature{"B", std::nullopt} < ChoiceFeature{"a", std::nullopt}));
}

}  // namespace
}  // namespace tavn
