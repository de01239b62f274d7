// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/prediction_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tavn {
namespace {

// Feeds the same three rows to the two JSON writers and compares their whole output, so field
// order, escaping and number format are all pinned. One writer gives text, score and joined
// tokens, the other gives text and the three intervals. The rows mix ordinary values with control
// characters, extreme exponents and intervals left at their defaults. A last test checks that a
// raised cancel flag yields an error in place of text.
std::vector<PredictionResultRow> two_rows() {
  PredictionResultRow first;
  first.text = "中国";
  first.tokens = {"中", "国"};
  first.score = 0.25;
  first.probability = {{1.5, -3}, {1.75, -2}};
  first.utility = {{1.0, 0}, {1.0, 0}};
  // The largest 64-bit exponent must be written as an integer: a double would round
  // 9223372036854775807 up to ...808.
  first.marginal_gain = {{}, {1.0, std::numeric_limits<std::int64_t>::max()}};
  PredictionResultRow second;
  second.text = "a\x01\"b\\\n";
  second.tokens = {"a\x01\"b\\\n"};
  second.score = 1e-7;
  // The upper mantissa is the next double above 1, so it takes all 17 digits to read back as the
  // same value.
  second.probability = {{1.125, std::numeric_limits<std::int64_t>::min()}, {1.0000000000000002, -1}};
  PredictionResultRow whole;
  whole.text = "人";
  whole.tokens = {"人"};
  whole.score = 3.0;
  return {first, second, whole};
}

TEST(PredictionJson, RowsHoldTheShortestScoreAndTheJoinedTokens) {
  const auto rows = prediction_rows_json(two_rows(), nullptr);
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows,
            R"([{"w":"中国","s":0.25,"t":"中\u001f国"},)"
            R"({"w":"a\u0001\"b\\\n","s":0.0000001,"t":"a\u0001\"b\\\n"},)"
            R"({"w":"人","s":3,"t":"人"}])");
  EXPECT_EQ(prediction_rows_json({}, nullptr).value(), "[]");
}

TEST(PredictionJson, MetadataPairsEachRowWithItsIntervals) {
  const auto metadata = prediction_metadata_json(two_rows(), nullptr);
  ASSERT_TRUE(metadata);
  // Intervals that a row never set are still written, with zero for both mantissa and exponent, so
  // each row has the same fields.
  const std::string zero = R"({"mantissa":0,"exponent2":0})";
  const std::string zero_interval = "{\"lo\":" + zero + ",\"hi\":" + zero + "}";
  EXPECT_EQ(*metadata,
            R"([{"w":"中国","probability":{"lo":{"mantissa":1.5,"exponent2":-3},"hi":{"mantissa":1.75,"exponent2":-2}},)"
            R"("utility":{"lo":{"mantissa":1,"exponent2":0},"hi":{"mantissa":1,"exponent2":0}},)"
            R"("marginal_gain":{"lo":{"mantissa":0,"exponent2":0},"hi":{"mantissa":1,"exponent2":9223372036854775807}}},)"
            R"({"w":"a\u0001\"b\\\n","probability":{"lo":{"mantissa":1.125,"exponent2":-9223372036854775808},)"
            R"("hi":{"mantissa":1.0000000000000002,"exponent2":-1}},"utility":)" +
                zero_interval + ",\"marginal_gain\":" + zero_interval + "}," +
                R"({"w":"人","probability":)" + zero_interval + ",\"utility\":" + zero_interval +
                ",\"marginal_gain\":" + zero_interval + "}]");
  EXPECT_EQ(prediction_metadata_json({}, nullptr).value(), "[]");
}

TEST(PredictionJson, ACancelledWriterGivesNoText) {
  // The flag is raised before either call, so both writers must fail as cancelled and return no
  // partial text.
  CancelFlag cancel{1};
  const auto rows = prediction_rows_json(two_rows(), &cancel);
  ASSERT_FALSE(rows);
  EXPECT_TRUE(rows.error().is_cancelled());
  const auto metadata = prediction_metadata_json(two_rows(), &cancel);
  ASSERT_FALSE(metadata);
  EXPECT_TRUE(metadata.error().is_cancelled());
  // No row is read, so the empty list is no cancellation point.
  EXPECT_EQ(prediction_rows_json({}, &cancel).value(), "[]");
}

}  // namespace
}  // namespace tavn
