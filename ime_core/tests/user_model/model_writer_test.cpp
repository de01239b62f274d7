// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ime_core/user_model/model_reader.h"
#include "model_fixtures.h"

namespace tavn {
namespace {

using testdata::dyadic;
using testdata::worked_example;

using std::chrono::system_clock;

// Accepts negative values too, which the timestamp test uses for times before 1970.
system_clock::time_point at_seconds(std::int64_t seconds) { return system_clock::time_point(std::chrono::seconds(seconds)); }

// 2001-02-03 04:05:06 UTC
const ModelClock kFixedClock = [] { return at_seconds(981173106); };

// Fixes the exact bytes, including spacing: the outer object has a space after colons and commas,
// while the choice object is written compactly.
TEST(ModelWriter, WritesTheWorkedExampleByteForByte) {
  const std::string head = R"({"v": 2, "lang": "zh", "ts": "2001-02-03 04:05:06", "n": 3.0, "uni": {)";
  // Weights are written as an odd coefficient times a power of two, so they stay exact: 3 and -2
  // mean 0.75, -1 and -1 mean -0.5. Revisions and sequence numbers are strings, and sets become
  // objects whose values are 1. The pair separator appears as an escape.
  const std::string tail =
      R"(}, "bi": {"你好\u001f世界": 1.0}, "display": {}, "zw": {"字": {"c": {"zi": 1.0}, "t": 3.0}}, "choice": {"featureContract":"tavn.choice.word-pair.v1","modelRevision":"4","actors":{"alpha":{"revision":"2","words":{"你好":{"coefficient":"3","exponent":"-2"}},"pairs":{"你好":{"世界":{"coefficient":"-1","exponent":"-1"}}}}},"registeredReadings":{"你好":{"nihao":1}},"rejectedCandidates":{"世界":1},"lastCommit":{"owner":"alpha","sequence":"9"}}})";
  std::string text = write_user_model(worked_example(), kFixedClock);
  // The unigram order follows the hash map.
  EXPECT_TRUE(text == head + R"("你好": 2.0, "世界": 1.0)" + tail || text == head + R"("世界": 1.0, "你好": 2.0)" + tail)
      << text;
}

// Empty sections are still written, and a missing last commit becomes null. Version 2 requires
// display and choice, so leaving them out would make the text unreadable.
TEST(ModelWriter, WritesTheEmptyModelByteForByte) {
  UserModel model;
  model.language = "zh";
  EXPECT_EQ(write_user_model(model, kFixedClock),
            R"({"v": 2, "lang": "zh", "ts": "2001-02-03 04:05:06", "n": 0.0, "uni": {}, "bi": {}, "display": {}, "zw": {}, "choice": {"featureContract":"tavn.choice.word-pair.v1","modelRevision":"0","actors":{},"registeredReadings":{},"rejectedCandidates":{},"lastCommit":null}})");
}

// The 10 skips the quoted name, the colon and the space. The result runs to the end of the text,
// so it also includes the closing brace of the whole model.
std::string choice_of(const UserModel& model) {
  std::string text = write_user_model(model, kFixedClock);
  return text.substr(text.find("\"choice\": ") + 10);
}

// Byte order puts "B" before "a" and "b". Pairs are grouped under their first word, so x, y and x,
// z share one object even though they were inserted apart.
TEST(ModelWriter, GroupsPairWeightsAndOrdersActorsBytewise) {
  UserModel model;
  model.language = "en";
  ChoiceActor pairs_only;
  pairs_only.features[{"y", "q"}] = dyadic(1);
  // 6 is written as 3 times 2^1, because the coefficient is kept odd.
  pairs_only.features[{"x", "z"}] = dyadic(6);
  pairs_only.features[{"x", "y"}] = dyadic(1);
  ChoiceActor words_only;
  words_only.revision = 18446744073709551615ULL;
  // 2^-1074 is the smallest positive binary64 value and marks the low end of the exponents.
  words_only.features[{"w", std::nullopt}] = dyadic(std::ldexp(1.0, -1074));
  model.choice.actors["b"] = pairs_only;
  model.choice.actors["a"] = words_only;
  // An actor without weights is still written, with its default revision of 1, so its revision is
  // not lost.
  model.choice.actors["B"] = ChoiceActor{};
  model.choice.model_revision = 18446744073709551615ULL;
  EXPECT_EQ(choice_of(model),
            R"({"featureContract":"tavn.choice.word-pair.v1","modelRevision":"18446744073709551615","actors":{)"
            R"("B":{"revision":"1","words":{},"pairs":{}},)"
            R"("a":{"revision":"18446744073709551615","words":{"w":{"coefficient":"1","exponent":"-1074"}},"pairs":{}},)"
            R"("b":{"revision":"1","words":{},"pairs":{"x":{"y":{"coefficient":"1","exponent":"0"},"z":{"coefficient":"3","exponent":"1"}},"y":{"q":{"coefficient":"1","exponent":"0"}}}}},)"
            R"("registeredReadings":{},"rejectedCandidates":{},"lastCommit":null}})");
}

// Counts use the shortest digits that identify the value, without an exponent.
TEST(ModelWriter, WritesCountsInTheirNumberForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole numbers below 1e16 get a trailing .0 and those from 1e16 on do not, which is why
  // 9999999999999998.0 and 10000000000000000 differ. Digits past the shortest form are filled with
  // zeros: 12345678901234567890 ends in 000.
  const Case cases[] = {{0.0, "0.0"},        {2.0, "2.0"},
                        {2.5, "2.5"},        {0.75, "0.75"},
                        {0.1, "0.1"},        {1.5e-7, "0.00000015"},
                        {1e16, "10000000000000000"},
                        {12345678901234567890.0, "12345678901234567000"},
                        {9999999999999998.0, "9999999999999998.0"}};
  for (const Case& c : cases) {
    UserModel model;
    model.language = "zh";
    model.total = c.value;
    std::string text = write_user_model(model, kFixedClock);
    // The comma after the number keeps a longer number with the same beginning from matching.
    EXPECT_NE(text.find(std::string("\"n\": ") + c.text + ","), std::string::npos) << c.text << " in " << text;
  }
}

// Calendar edges are included: 2000 is a leap year as a multiple of 400, but 2100 is not, so one
// second after 28 February 2100 is 1 March.
TEST(ModelWriter, TimestampsAreUtcSecondsRoundedDownAndNeverBefore1970) {
  EXPECT_EQ(model_timestamp_text(at_seconds(981173106) + std::chrono::milliseconds(999)), "2001-02-03 04:05:06");
  EXPECT_EQ(model_timestamp_text(at_seconds(-5)), "1970-01-01 00:00:00");
  // Plain rounding down would give the last second of 1969, so the lower limit has to hold here
  // too.
  EXPECT_EQ(model_timestamp_text(at_seconds(0) - std::chrono::milliseconds(1)), "1970-01-01 00:00:00");
  EXPECT_EQ(model_timestamp_text(at_seconds(951782400)), "2000-02-29 00:00:00");
  EXPECT_EQ(model_timestamp_text(at_seconds(4107542399)), "2100-02-28 23:59:59");
  EXPECT_EQ(model_timestamp_text(at_seconds(4107542400)), "2100-03-01 00:00:00");
}

// Only tab, newline and carriage return get short escapes. Backspace and form feed use the
// four-digit form, while slash, DEL and U+2028 stay as they are.
TEST(ModelWriter, QuotesStringsWithItsOwnEscapes) {
  EXPECT_EQ(write_json_string_literal("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(write_json_string_literal("\t\n\r"), R"("\t\n\r")");
  // The explicit length keeps the final NUL in the input; a plain literal would end before it.
  EXPECT_EQ(write_json_string_literal(std::string("\x01\x08\x0c\x1f\0", 5)), R"("\u0001\u0008\u000c\u001f\u0000")");
  EXPECT_EQ(write_json_string_literal("/\x7f\u2028字"), "\"/\x7f\u2028字\"");
  EXPECT_EQ(write_json_string_literal(""), "\"\"");
}

// Equality covers derived fields as well, so the indexes, combined weights, reading table and
// total must be brought up to date by hand before comparing.
TEST(ModelWriter, EveryWrittenModelReadsBackEqual) {
  UserModel model = worked_example();
  model.display["你好"] = "line\nbreak \"quoted\"";
  model.unigrams[std::string("nul\0word", 8)] = 0.1;
  model.unigrams["tiny"] = 5e-324;
  model.unigrams["big"] = 1.7976931348623157e308;
  // Without a separator this key stays in the counts but yields no successor, so the successor
  // index needs no matching entry.
  model.bigrams.counts["no separator"] = 0.5;
  model.user_words.rows.push_back({"b", {{"x", 1.0}, {"a", 2.5}}, 1e20});
  model.user_words.rows.push_back({"a", {}, 0.0});
  reindex_user_words(model.user_words);
  model.choice.actors["beta"].features[{"z", std::nullopt}] = dyadic(std::ldexp(-3.0, 900));
  auto combined = combine_choice_weights(model.choice);
  ASSERT_TRUE(combined.has_value());
  model.registered_reading_table = registered_reading_table(model.choice);
  double total = 0;
  for (const auto& entry : model.unigrams) total += entry.second;
  model.unigram_total = total;

  std::string text = write_user_model(model, kFixedClock);
  UserModel template_model;
  template_model.language = "zh";
  auto first = parse_user_model(template_model, text);
  ASSERT_TRUE(first.has_value()) << first.error().message;
  // The unigram total is a sum in hash order: equal up to rounding, only its finiteness is fixed.
  UserModel expected = model;
  expected.unigram_total = (*first)->unigram_total;
  EXPECT_EQ(**first, expected);
  // The total needs no adjustment this time. Beside the binary64 maximum the other counts round
  // away, so any order of adding gives the same sum.
  auto second = parse_user_model(template_model, write_user_model(**first, kFixedClock));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(**second, **first);
}

}  // namespace
}  // namespace tavn
