// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/candidate_records.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

// Fills the optional fields too, so a test can copy this record, change or clear one field and
// know that field caused the difference.
PublishedCandidate display(std::string text) {
  PublishedCandidate d;
  d.text = std::move(text);
  d.readings = "ni'hao";
  // A hex escape runs on through every hex digit after it. It ends here because the next character
  // is not one; a letter such as a or b would be absorbed into the escape.
  d.tokens = "你\x1f好";
  d.ui_score = -1.5;
  d.key_count = 5;
  return d;
}

TEST(SameDisplay, EveryFieldCountsAndScoresCompareByBits) {
  const PublishedCandidate base = display("你好");
  EXPECT_TRUE(same_display(base, display("你好")));

  PublishedCandidate other = base;
  other.text = "拟好";
  EXPECT_FALSE(same_display(base, other));
  other = base;
  other.key_count = 4;
  EXPECT_FALSE(same_display(base, other));
  other = base;
  other.tokens.reset();
  EXPECT_FALSE(same_display(base, other));

  // An absent reading differs from a present one, whatever the present one holds, while two absent
  // readings are equal.
  PublishedCandidate absent = base;
  absent.readings.reset();
  PublishedCandidate empty = base;
  empty.readings = "";
  EXPECT_FALSE(same_display(absent, empty));
  EXPECT_TRUE(same_display(absent, absent));

  // The operator == treats 0.0 and -0.0 as equal, so this pair passes only if the scores are
  // compared by their bits.
  PublishedCandidate plus_zero = base;
  plus_zero.ui_score = 0.0;
  PublishedCandidate minus_zero = base;
  minus_zero.ui_score = -0.0;
  EXPECT_FALSE(same_display(plus_zero, minus_zero));

  ExplanationRecord a{base, -2.0, "你好"};
  ExplanationRecord b{base, -9.0, "妳好"};  // raw score and word text are not part of the display
  EXPECT_TRUE(same_display(a, b));
}

TEST(SameOrigin, SentencesByClassAndPathWholesByFirstIndex) {
  RealtimeCandidate sentence;
  sentence.origin = SentenceOrigin{{0, 3, 7}, 1};
  RealtimeCandidate same_path = sentence;
  RealtimeCandidate other_class = sentence;
  std::get<SentenceOrigin>(other_class.origin).sentence_class = 3;
  RealtimeCandidate other_path = sentence;
  // The shorter path is a prefix of {0, 3, 7}, so comparing only the shared elements would wrongly
  // report a match.
  std::get<SentenceOrigin>(other_path.origin).arc_path = {0, 3};
  RealtimeCandidate whole;
  whole.origin = WholeOrigin{0};
  RealtimeCandidate whole_again = whole;
  RealtimeCandidate other_whole;
  other_whole.origin = WholeOrigin{1};

  EXPECT_TRUE(same_origin(sentence, same_path));
  EXPECT_FALSE(same_origin(sentence, other_class));
  EXPECT_FALSE(same_origin(sentence, other_path));
  EXPECT_TRUE(same_origin(whole, whole_again));
  EXPECT_FALSE(same_origin(whole, other_whole));

  // Class 0 with an empty path and first index 0 hold nothing but zero or empty values. They must
  // still differ by kind, in either argument order.
  RealtimeCandidate empty_sentence;
  empty_sentence.origin = SentenceOrigin{{}, 0};
  EXPECT_FALSE(same_origin(empty_sentence, whole));
  EXPECT_FALSE(same_origin(whole, empty_sentence));
}

// Mode 7 shares its two low bits with 3 yet maps to 0, so the mode is compared as a whole number
// and not masked.
TEST(SentenceClass, OnlyModesOneAndThreeKeepTheirClass) {
  EXPECT_EQ(sentence_class_of_mode(0), 0);
  EXPECT_EQ(sentence_class_of_mode(1), 1);
  EXPECT_EQ(sentence_class_of_mode(2), 0);
  EXPECT_EQ(sentence_class_of_mode(3), 3);
  EXPECT_EQ(sentence_class_of_mode(7), 0);
}

}  // namespace
}  // namespace tavn
