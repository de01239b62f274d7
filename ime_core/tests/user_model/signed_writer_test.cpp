// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/signed_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// Builds the power by an exact shift in GMP, since exponents such as 2099 are far outside the
// range of a double.
mpz_class power_of_two(unsigned k) {
  mpz_class x = 1;
  mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), k);
  return x;
}

// Returns "ok" or the error text, so valid and invalid writers fit the same table.
std::string check(std::string_view writer, const ChoiceActor& actor) {
  auto valid = validate_signed_writer(writer, actor);
  return valid ? "ok" : signed_evidence_error_text(valid.error());
}

// Only the duplicate writer and fork texts use the writer name, and only the fork text uses the
// revision; the other rows leave both empty.
TEST(SignedEvidenceErrorText, EveryFaultHasItsText) {
  struct Case {
    SignedEvidenceError error;
    const char* text;
  };
  const Case cases[] = {
      {{SignedEvidenceFault::InvalidFeature, "", 0}, "signed feature must contain nonempty text without NUL"},
      {{SignedEvidenceFault::InvalidWriterIdentity, "", 0}, "signed writer identity must be nonempty and contain no NUL"},
      {{SignedEvidenceFault::NonpositiveRevision, "", 0}, "signed writer revision must be positive"},
      {{SignedEvidenceFault::DuplicateWriter, "pc-1", 0}, "duplicate signed writer: pc-1"},
      {{SignedEvidenceFault::NoncanonicalDyadic, "", 0}, "noncanonical exact dyadic number"},
      {{SignedEvidenceFault::ContributionOutOfBound, "", 0}, "exact contribution exceeds the bound implied by its revision"},
      {{SignedEvidenceFault::ZeroContribution, "", 0}, "zero contributions must be omitted from sparse rows"},
      {{SignedEvidenceFault::NonfiniteParameter, "", 0}, "signed parameter is not finite binary64"},
      {{SignedEvidenceFault::WriterFork, "pc-1", 42}, "signed writer fork at pc-1 revision 42"},
      {{SignedEvidenceFault::FrontierChanged, "", 0}, "signed writer frontier changed before local commit"},
      {{SignedEvidenceFault::RevisionExhausted, "", 0}, "signed writer revision is exhausted"},
  };
  for (const Case& c : cases) EXPECT_EQ(signed_evidence_error_text(c.error), c.text);
}

// The writer name is checked before the revision, and the revision before the features. Rows with
// several faults prove it: an empty name hides a revision of 0 and an empty feature.
TEST(ValidateSignedWriter, TheFirstFaultInItsOrder) {
  const ChoiceFeature word{"w", std::nullopt};
  const ChoiceFeature empty{"", std::nullopt};
  // The length of 2 keeps the NUL in the second half, so the row shows that both halves of a pair
  // are checked.
  const ChoiceFeature nul_pair{"a", std::string("b\0", 2)};
  struct Case {
    const char* name;
    std::string writer;
    ChoiceActor actor;
    const char* text;
  };
  // The bound is exclusive and applies to the magnitude: at revision 1, -2^2099 is refused and
  // 2^2099 - 1 is accepted. It grows with the revision, so 2^2099 itself is valid at revision 2.
  const Case cases[] = {
      {"valid", "w1", {1, {{word, ExactDyadic{5}}}}, "ok"},
      {"empty writer before everything", "", {0, {{empty, ExactDyadic{0}}}}, "signed writer identity must be nonempty and contain no NUL"},
      {"NUL in the writer", std::string("w\0", 2), {1, {}}, "signed writer identity must be nonempty and contain no NUL"},
      {"revision 0 before the features", "w1", {0, {{empty, ExactDyadic{0}}}}, "signed writer revision must be positive"},
      {"empty feature", "w1", {1, {{empty, ExactDyadic{1}}}}, "signed feature must contain nonempty text without NUL"},
      {"NUL in a pair", "w1", {1, {{nul_pair, ExactDyadic{1}}}}, "signed feature must contain nonempty text without NUL"},
      {"zero contribution", "w1", {1, {{word, ExactDyadic{0}}}}, "zero contributions must be omitted from sparse rows"},
      {"at the bound of revision 1", "w1", {1, {{word, ExactDyadic{-power_of_two(2099)}}}},
       "exact contribution exceeds the bound implied by its revision"},
      {"below the bound of revision 1", "w1", {1, {{word, ExactDyadic{power_of_two(2099) - 1}}}}, "ok"},
      {"within the bound of revision 2", "w1", {2, {{word, ExactDyadic{power_of_two(2099)}}}}, "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.writer, c.actor), c.text) << c.name;
}

// The integers count units of 2^-1074, so sums are exact and opposite contributions cancel to a
// true zero, which is then left out.
TEST(CombineChoiceWeights, TotalsAndWeightedWordsWithoutZeroSums) {
  const ChoiceFeature a{"a", std::nullopt};
  const ChoiceFeature b{"b", std::nullopt};
  const ChoiceFeature ab{"a", "b"};
  const ChoiceFeature ac{"a", "c"};
  const ChoiceFeature dc{"d", "c"};
  ChoiceModel model;
  // 2^1073 units are a weight of 0.5, next to contributions of only a few units. Adding them as
  // doubles would lose the small ones; exact integers do not.
  model.actors["w1"] = ChoiceActor{1, {{a, ExactDyadic{3}}, {b, ExactDyadic{power_of_two(1073)}}, {ab, ExactDyadic{7}}, {ac, ExactDyadic{1}}}};
  // w2 cancels b and a -> c exactly, and adds d -> c.
  model.actors["w2"] = ChoiceActor{1, {{b, ExactDyadic{-power_of_two(1073)}}, {ac, ExactDyadic{-1}}, {dc, ExactDyadic{2}}}};
  ASSERT_TRUE(combine_choice_weights(model));
  EXPECT_EQ(model.totals, (std::map<ChoiceFeature, mpz_class>{{a, 3}, {ab, 7}, {dc, 2}}));
  EXPECT_EQ(model.combined_words.size(), 1u);
  EXPECT_FALSE(model.combined_words.contains("b"));
  // The row for "a" still exists because a, b keeps its 7; only the cancelled entry c is gone.
  EXPECT_FALSE(model.combined_pairs.at("a").contains("c"));
  // The total of 2 units comes out as twice the smallest subnormal.
  EXPECT_EQ(model.combined_pairs.at("d").at("c"), 2 * std::numeric_limits<double>::denorm_min());
  // Holds words with a weight of their own and the second words of weighted pairs. "b" is here
  // through a, b although its own weight cancelled, and "d" is missing because it is only a first
  // word.
  EXPECT_EQ(model.weighted_words, (std::set<std::string, std::less<>>{"a", "b", "c"}));

  // A pair row whose entries all cancel leaves no empty row behind.
  model.actors["w2"].features.erase(dc);
  // 7 - 7 = 0 removes the last pair of "a", after the row of "d" went with the erased
  // contribution.
  model.actors["w3"] = ChoiceActor{1, {{ab, ExactDyadic{-7}}}};
  // Combining again must rebuild the derived fields rather than add to them, or "b", "c" and the
  // old pair rows would remain.
  ASSERT_TRUE(combine_choice_weights(model));
  EXPECT_TRUE(model.combined_pairs.empty());
  EXPECT_EQ(model.weighted_words, (std::set<std::string, std::less<>>{"a"}));
}

}  // namespace
}  // namespace tavn
