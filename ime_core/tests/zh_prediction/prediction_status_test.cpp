// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_status.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

using enum PredictionCategory;

// Pins down how a failure text becomes a status: a category chosen from the exact bytes, plus the
// text callers get back through code(). The first two tests go through classification, directly
// and by way of prediction_fail, which must agree. The last covers the constructors that set a
// category themselves, whatever their text would classify as.
TEST(ClassifyPredictionText, PicksTheCategoryFromTheBytes) {
  struct Case {
    std::string text;
    PredictionCategory category;
  };
  // The rows separate three kinds of match, all case-sensitive. "cancelled" and the two invalid_
  // targets must match whole, so one extra byte gives Failed. "budget_exceeded" and "resource_"
  // match as beginnings, "_overflow" as an ending with its underscore, so "_overflow " with a
  // trailing space fails. The last row passes a length of 10 to keep the NUL after the nine
  // letters, which makes it a different text.
  const Case cases[] = {
      {"cancelled", Cancelled},
      {"cancelled!", Failed},
      {"cancelled: late", Failed},
      {"Cancelled", Failed},
      {" cancelled", Failed},
      {"cancelle", Failed},
      {"invalid_static_word_target", InvalidInput},
      {"invalid_evidence_target", InvalidInput},
      {"invalid_evidence_target ", Failed},
      {"invalid_evidence_targets", Failed},
      {"invalid_evidence_id", Failed},
      {"budget_exceeded", ResourceLimit},
      {"budget_exceede", Failed},
      {"budget_exceeded_exact_bits", ResourceLimit},
      {"budget_exceeded: anything", ResourceLimit},
      {"Budget_exceeded", Failed},
      {"resource_", ResourceLimit},
      {"resource", Failed},
      {"resource_allocation_failed", ResourceLimit},
      {"_overflow", ResourceLimit},
      {"overflow", Failed},
      {"_overflow ", Failed},
      {"external_vocabulary_size_overflow", ResourceLimit},
      {"exact_bit_count_overflow", ResourceLimit},
      {"unigram sum overflow", Failed},
      {"first-character mass overflow", Failed},
      {"projected coefficient sum overflow", Failed},
      {"numerically_unproven: denominator lower bound is zero", Failed},
      {"invalid_nonleading_utf16_surrogate", Failed},
      {"Host exceeds 64 UTF-16 units", Failed},
      {"exact_zero_denominator", Failed},
      {"", Failed},
      {std::string("cancelled\0", 10), Failed},
  };
  for (const Case& c : cases) {
    const PredictionStatus status = classify_prediction_text(c.text);
    EXPECT_EQ(status.category, c.category) << '"' << c.text << '"';
    // Compared through code(), not the text member, because a cancelled status leaves that member
    // empty.
    EXPECT_EQ(status.code(), c.text) << "the text travels unchanged";
    EXPECT_EQ(prediction_fail(c.text).error(), status);
  }
}

// The category alone stands for cancellation: text stays empty and code() still answers
// "cancelled". The near miss with "!" and a resource limit must not count as cancelled.
TEST(ClassifyPredictionText, CancelledCarriesNoText) {
  const PredictionStatus status = prediction_fail("cancelled").error();
  EXPECT_TRUE(status.is_cancelled());
  EXPECT_TRUE(status.text.empty());
  EXPECT_EQ(status.code(), "cancelled");
  EXPECT_FALSE(prediction_fail("cancelled!").error().is_cancelled());
  EXPECT_FALSE(prediction_fail("budget_exceeded_exact_bits").error().is_cancelled());
}

TEST(PredictionStatusConstructors, FixTheirCategory) {
  struct Case {
    PredictionStatus status;
    PredictionCategory category;
    std::string text;
  };
  const Case cases[] = {
      {resource_allocation_failed(), ResourceLimit, "resource_allocation_failed"},
      {complete_search_missing_has_more(), Failed, "complete_search_missing_has_more"},
      // These would classify as Failed from their text alone.
      {invalid_nonleading_utf16_surrogate(), InvalidInput, "invalid_nonleading_utf16_surrogate"},
      {chinese_engine_required(), InvalidInput, "Chinese source-v5 engine required"},
      {host_exceeds_utf16_limit(), InvalidInput, "Host exceeds 64 UTF-16 units"},
      {candidate_certificate_count_mismatch(), Failed, "candidate_certificate_count_mismatch"},
      {candidate_certificate_identity_mismatch(), Failed, "candidate_certificate_identity_mismatch"},
      // A fixed category wins over the text's own.
      {prediction_status_with(Failed, "budget_exceeded"), Failed, "budget_exceeded"},
      {prediction_status_with(Cancelled, "ignored"), Cancelled, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.category, c.category) << c.text;
    // Reads the text member itself, so the last row shows that "ignored" is dropped when the
    // category is Cancelled.
    EXPECT_EQ(c.status.text, c.text);
  }
}

}  // namespace
}  // namespace tavn
