// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/swap_gate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "zh_candidates/realtime_candidates.h"

namespace tavn {
namespace {

using testdata::with_readings;

// Flag bits come before the mode, so a case that sets only the mode must still spell out the bits,
// as in {0, 1}, 0, 1.
RealtimeCandidate sentence(std::string text, double rank, std::vector<std::uint64_t> path, std::uint8_t bits = 0,
                           std::uint8_t mode = 0) {
  return testdata::sentence_candidate(std::move(text), rank, std::move(path), bits, mode);
}

RealtimeCandidate whole(std::string text, double rank, std::uint64_t first_index, std::uint8_t bits = 0) {
  return testdata::whole_candidate(std::move(text), rank, first_index, bits);
}

// Most rows give the expected loser the better value on a later key, so they fail if the keys are
// applied in the wrong order. In the third row class 0 must win although its path {5, 6} sorts
// after {0, 1}.
TEST(SwapGateOrder, RankThenSentenceBeforeWholeThenClassPathAndFirstIndex) {
  struct Case {
    RealtimeCandidate a, b;
  };
  const Case before[] = {
      {whole("a", 2.0, 9), sentence("b", 1.0, {0, 1})},
      {sentence("a", 1.0, {5, 6}), whole("b", 1.0, 0)},
      {sentence("a", 1.0, {5, 6}), sentence("b", 1.0, {0, 1}, 0, 1)},
      {sentence("a", 1.0, {0, 2}, 0, 1), sentence("b", 1.0, {0, 1}, 0, 3)},
      {sentence("a", 1.0, {0, 1}), sentence("b", 1.0, {0, 2})},
      {sentence("a", 1.0, {0, 1}), sentence("b", 1.0, {0, 1, 0})},  // a proper prefix first
      {whole("a", 1.0, 1), whole("b", 1.0, 2)},
      {whole("a", 0.0, 1), whole("b", -0.0, 0)},  // total order: +0 above -0
      {whole("a", -1.0, 1), whole("b", -std::numeric_limits<double>::infinity(), 0)},
  };
  // Both directions are checked because a comparator that answers true either way would pass the
  // first check and still break a sort.
  for (const Case& c : before) {
    EXPECT_TRUE(candidate_before(c.a, c.b)) << c.a.display.text << " " << c.a.rank_score;
    EXPECT_FALSE(candidate_before(c.b, c.a));
  }
  // Rank, class and path are equal and only the text differs. Neither candidate comes first, so
  // text is not a tie-breaker.
  const RealtimeCandidate s = sentence("x", 1.0, {0, 1});
  EXPECT_FALSE(candidate_before(s, sentence("y", 1.0, {0, 1})));
}

// The filter is reset before each group of fields, so a rejection comes from the field just set
// and not from one left over.
TEST(SwapGateFilter, EachFieldRejectsOnItsOwn) {
  const RealtimeCandidate c = with_readings(sentence("你好", 2.0, {0, 1}, 0b0100), "ni'hao");
  EXPECT_TRUE(candidate_matches_filter(c, CandidateFilter{}, ChineseInputLayout::letters));

  CandidateFilter f;
  f.text = "你好";
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  // A prefix of the candidate's text is not a match; the whole text has to be equal.
  f.text = "你";
  EXPECT_FALSE(candidate_matches_filter(c, f, ChineseInputLayout::letters));

  f = {};
  // The syllable mark is dropped before comparing, so "ni'hao" is typed as nihao. On digit keys n,
  // i, h, a, o become 6, 4, 4, 2, 6, and the layout argument decides which form is compared.
  f.keys = "nihao";
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  f.keys = "64426";  // the same reading on digit keys
  EXPECT_FALSE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::digits));
  f.keys = "6442";
  EXPECT_FALSE(candidate_matches_filter(c, f, ChineseInputLayout::digits));
  f.keys = "";
  EXPECT_FALSE(candidate_matches_filter(sentence("x", 1.0, {}), f, ChineseInputLayout::letters));  // no readings

  f = {};
  f.excluded_texts = {"你好"};
  EXPECT_FALSE(candidate_matches_filter(c, f, ChineseInputLayout::letters));

  f = {};
  f.rank_floor = 2.5;  // without an admission set the floor is not read
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  // With a set present, a candidate passes if its text is in the set or its rank reaches the
  // floor. Rank 2.0 under floor 2.5 fails with an empty set and passes once the set holds the
  // text.
  f.admission_set = std::make_shared<const OrderedTexts>();
  EXPECT_FALSE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  f.admission_set = std::make_shared<const OrderedTexts>(OrderedTexts{"你好"});
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::letters));
  f.admission_set = std::make_shared<const OrderedTexts>();
  f.rank_floor = 2.0;  // at the floor passes
  EXPECT_TRUE(candidate_matches_filter(c, f, ChineseInputLayout::letters));

  // Flag bit 0 and the exclusion of flagged candidates (bit 0 or bit 3).
  struct FlagCase {
    std::uint8_t bits, required;
    bool exclude, passes;
  };
  // The last row has bits 1 and 2 set and still passes with exclusion on, so those bits do not
  // make a candidate flagged.
  const FlagCase flags[] = {
      {0b0000, kFlagBit0Clear, false, true},  {0b0001, kFlagBit0Clear, false, false},
      {0b0001, kFlagBit0Set, false, true},    {0b0000, kFlagBit0Set, false, false},
      {0b0001, kFlagBit0Either, false, true}, {0b0001, kFlagBit0Either, true, false},
      {0b1000, kFlagBit0Either, true, false}, {0b0110, kFlagBit0Clear, true, true},
  };
  // The direct test and the full filter must give the same verdict, which also shows that the
  // filter hands both flag fields on.
  for (const FlagCase& fc : flags) {
    const RealtimeCandidate flagged = sentence("x", 1.0, {0, 1}, fc.bits);
    EXPECT_EQ(passes_gate_flag_test(flagged, fc.required, fc.exclude), fc.passes) << int{fc.bits};
    CandidateFilter ff;
    ff.required_flag_bit0 = fc.required;
    ff.exclude_flagged = fc.exclude;
    EXPECT_EQ(candidate_matches_filter(flagged, ff, ChineseInputLayout::letters), fc.passes) << int{fc.bits};
  }
}

}  // namespace
}  // namespace tavn
