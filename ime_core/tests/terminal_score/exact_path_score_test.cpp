// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/exact_path_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"

namespace tavn {
namespace {

// Checks exact rational scoring of retained paths and the decisions built on it. Small builders
// make paths in two shapes, decomposed with two parts per word or fixed with two parts for the
// whole path, and terminal_score turns either into a Rat. Later tests compare paths by identity,
// score and word features, seed weights for those features, and decide whether a target text
// counts as published. The publishing tests need a record sealed by sealed_record first and a row
// derived from it by row_of, since both carry digests of the same record.
constexpr char kNonfinite[] = "domain_error: nonfinite operation/certificate";

// The second argument is a power of two, not a denominator: ratio(3, 2) is 3/4 and ratio(7, 0) is
// 7.
Rat ratio(long numerator, unsigned denominator_power) {
  mpz_class d = 1;
  mpz_mul_2exp(d.get_mpz_t(), d.get_mpz_t(), denominator_power);
  return rat_normalize(mpz_class(numerator), d);
}

// The previous word is nullopt at the start of a path without context; the two parts are added to
// the score separately.
RetainedSegmentScore token(std::string word, std::optional<std::string> previous, double part0, double part1) {
  return {std::move(word), std::move(previous), part0, part1};
}

// Terms fill the slots in list order and the count grows with them, so the list must not be longer
// than the slots. A term is a subtract flag and a value: {true, 1.5} takes 1.5 away.
RetainedPath decomposed(std::vector<RetainedSegmentScore> tokens, std::vector<TerminalTerm> terms = {}) {
  RetainedPath path;
  path.scores.segments = std::move(tokens);
  for (const TerminalTerm& term : terms) path.scores.terms.slots[path.scores.terms.count++] = term;
  return path;
}

// Here the words carry no scores of their own; f0 and f1 belong to the path as a whole.
RetainedPath fixed(std::uint8_t form, std::vector<PathToken> tokens, double f0, double f1) {
  RetainedPath path;
  path.fixed = FixedTerminalScore{form, std::move(tokens), {f0, f1}};
  return path;
}

TEST(RatFromBinary64, ExactValuesInLowestTerms) {
  struct Case {
    double x;
    Rat expected;
  };
  // 2^60 is built as a big integer because ratio can only divide by a power of two, not multiply
  // by one.
  mpz_class two_60 = 1;
  mpz_mul_2exp(two_60.get_mpz_t(), two_60.get_mpz_t(), 60);
  // Each finite double is an integer over a power of two, so the conversion loses nothing: 0.75 is
  // 3/4 and the smallest subnormal is 1/2^1074. Both zeros give the same rational, as a Rat has no
  // signed zero.
  const Case cases[] = {
      {0.75, ratio(3, 2)},
      {-0.0, rat_zero()},
      {0.0, rat_zero()},
      {std::numeric_limits<double>::denorm_min(), ratio(1, 1074)},
      {-std::numeric_limits<double>::denorm_min(), ratio(-1, 1074)},
      {std::ldexp(1.0, 60), rat_normalize(two_60, 1)},
      {-1.5, ratio(-3, 1)},
      {1.0, rat_one()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    auto exact = rat_from_binary64(c.x);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(*exact, c.expected);
    // The sign lives in the numerator, so equal values have one form and can be compared directly.
    EXPECT_EQ(exact->denominator() > 0, true);
  }
  for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(rat_from_binary64(bad).error(), "nonfinite exact input");
  }
}

TEST(TerminalScore, DecomposedPartsAddExactly) {
  // 0.1 + 0.2 exactly, not their binary64 sum: the denominator is 2^55.
  auto sum = terminal_score(decomposed({token("a", std::nullopt, 0.1, 0.2)}));
  ASSERT_TRUE(sum);
  mpz_class two_55 = 1;
  mpz_mul_2exp(two_55.get_mpz_t(), two_55.get_mpz_t(), 55);
  // 0.1 is m/2^55 with m odd and 0.2 is m/2^54, so the sum is 3m/2^55. As 3m is odd too, nothing
  // cancels.
  EXPECT_EQ(sum->denominator(), two_55);
  EXPECT_EQ(*sum, rat_add_sub(*rat_from_binary64(0.1), *rat_from_binary64(0.2), false));
  EXPECT_NE(*sum, *rat_from_binary64(0.1 + 0.2));

  // A subtracted term of 1.5 lowers the score by exactly 3/2; an added one raises it.
  auto base = terminal_score(decomposed({token("a", std::nullopt, 0.25, 0.5)}));
  auto lowered = terminal_score(decomposed({token("a", std::nullopt, 0.25, 0.5)}, {{true, 1.5}}));
  auto raised = terminal_score(decomposed({token("a", std::nullopt, 0.25, 0.5)}, {{false, 1.5}, {true, 0.25}}));
  ASSERT_TRUE(base && lowered && raised);
  // The third argument selects subtraction: 0.75 - (0.75 - 1.5) = 3/2.
  EXPECT_EQ(rat_add_sub(*base, *lowered, true), ratio(3, 1));
  // 0.25 + 0.5 + 1.5 - 0.25 = 2.
  EXPECT_EQ(*raised, ratio(2, 0));

  // Nothing is rounded: parts whose binary64 sum would overflow still add exactly.
  const double max = std::numeric_limits<double>::max();
  auto huge = terminal_score(decomposed({token("a", std::nullopt, max, max)}));
  ASSERT_TRUE(huge);
  EXPECT_EQ(*huge, rat_mul_int(*rat_from_binary64(max), 2));

  EXPECT_EQ(terminal_score(decomposed({token("a", std::nullopt, NAN, 0.0)})).error(), "nonfinite exact input");
  EXPECT_EQ(terminal_score(decomposed({token("a", std::nullopt, 0.0, 0.0)}, {{false, INFINITY}})).error(),
            "nonfinite exact input");
}

TEST(TerminalScore, FixedFormsTakeTheirBinarySum) {
  for (std::uint8_t form = 1; form <= 3; ++form) {
    SCOPED_TRACE(int(form));
    auto sum = terminal_score(fixed(form, {{"a", std::nullopt}}, 0.1, 0.2));
    ASSERT_TRUE(sum);
    // Unlike a decomposed path, a fixed one adds its two parts in binary64 first and only then
    // becomes exact, so the rounding of 0.1 + 0.2 stays in the result.
    EXPECT_EQ(*sum, *rat_from_binary64(0.1 + 0.2));
    const double max = std::numeric_limits<double>::max();
    // For the same reason two maximal parts overflow here, with the error for operations and not
    // the one for inputs.
    EXPECT_EQ(terminal_score(fixed(form, {}, max, max)).error(), kNonfinite);
  }
}

TEST(PathFeatures, WordsAndPairsWithTheirCounts) {
  // A pair feature is written previous word first, the reverse of a token: token("b", "a") yields
  // the feature {"a", "b"}. The words a, b, a give a twice and each pair once.
  const FeatureCounts expected = {{{"a", std::nullopt}, 2}, {{"b", std::nullopt}, 1}, {{"a", "b"}, 1}, {{"b", "a"}, 1}};
  EXPECT_EQ(path_features(decomposed({token("a", std::nullopt, 0, 0), token("b", "a", 0, 0), token("a", "b", 0, 0)})),
            expected);
  // The same words in a fixed path must give the same counts, so features do not depend on how the
  // score is stored.
  EXPECT_EQ(path_features(fixed(2, {{"a", std::nullopt}, {"b", "a"}, {"a", "b"}}, 0, 0)), expected);
  // A path that starts after a context word pairs with it.
  EXPECT_EQ(path_features(decomposed({token("a", "ctx", 0, 0)})),
            (FeatureCounts{{{"a", std::nullopt}, 1}, {{"ctx", "a"}, 1}}));
}

TEST(SamePathSemantics, IdentityExactScoreAndFeatures) {
  RetainedPath a = decomposed({token("a", std::nullopt, 0.5, 0.25), token("b", "a", -1.0, 0.0)});
  a.identity = "x";
  // The parts are swapped within each word, yet the exact total is still -0.25, so only the sum
  // matters and not how it is split.
  RetainedPath same = decomposed({token("a", std::nullopt, 0.25, 0.5), token("b", "a", 0.0, -1.0)});
  same.identity = "x";
  // The score is unchanged here; the extra pair {"c", "a"} is what tells the paths apart.
  RetainedPath other_previous = decomposed({token("a", "c", 0.5, 0.25), token("b", "a", -1.0, 0.0)});
  other_previous.identity = "x";
  RetainedPath other_identity = a;
  other_identity.identity = "y";
  RetainedPath other_score = a;
  other_score.scores.segments[1].bonus = 0.125;
  EXPECT_TRUE(*same_path_semantics(a, same));
  EXPECT_FALSE(*same_path_semantics(a, other_previous));
  EXPECT_FALSE(*same_path_semantics(a, other_identity));
  EXPECT_FALSE(*same_path_semantics(a, other_score));
  RetainedPath broken = a;
  broken.scores.segments[0].score = NAN;
  // A part that is not finite gives an error, not a plain "different", so callers must check the
  // result before reading it.
  EXPECT_EQ(same_path_semantics(a, broken).error(), "nonfinite exact input");
}

TEST(SeedAnchorWeights, StoredWeightsForFeaturesNotYetHeld) {
  ChoiceModel model;
  model.combined_words = {{"a", 0.5}, {"b", -0.25}};
  // Pairs are looked up by previous word, then by word, which matches the order inside a pair
  // feature.
  model.combined_pairs = {{"a", {{"b", 0.75}}}};
  std::map<ChoiceFeature, Rat> anchors;
  anchors.emplace(ChoiceFeature{"a", std::nullopt}, ratio(7, 0));  // kept although the model now says 0.5
  // Counts do not scale the weight: b occurs twice and still gets -1/4. A word or pair the model
  // does not hold is stored as zero, and an anchor already present is left alone.
  ASSERT_TRUE(seed_anchor_weights(anchors, model,
                                  {{{"a", std::nullopt}, 1}, {{"b", std::nullopt}, 2}, {{"c", std::nullopt}, 1},
                                   {{"a", "b"}, 1}, {{"b", "a"}, 1}}));
  EXPECT_EQ(anchors.at({"a", std::nullopt}), ratio(7, 0));
  EXPECT_EQ(anchors.at({"b", std::nullopt}), ratio(-1, 2));
  EXPECT_EQ(anchors.at({"c", std::nullopt}), rat_zero());
  EXPECT_EQ(anchors.at({"a", "b"}), ratio(3, 2));
  EXPECT_EQ(anchors.at({"b", "a"}), rat_zero());

  model.combined_words["d"] = NAN;
  std::map<ChoiceFeature, Rat> partial;
  EXPECT_EQ(seed_anchor_weights(partial, model, {{{"c", std::nullopt}, 1}, {{"d", std::nullopt}, 1}, {{"e", std::nullopt}, 1}})
                .error(),
            "nonfinite exact input");
  // After an error the map keeps the entries added so far, so a caller cannot take it as
  // unchanged.
  EXPECT_EQ(partial.size(), 1u);  // c went in before d failed; e never
}

// A whole record sealed for the query, as the decoder publishes it.
NativeChoice sealed_record(const RealtimeQuery& query, std::string text, double ranking) {
  NativeChoice record;
  record.display.text = std::move(text);
  record.display.readings = "hao";
  record.display.ui_score = 0.75;
  // The key count is in bytes, 3 for "hao", and must agree with the query for the record to count
  // as published.
  record.display.key_count = query.keys.size();
  record.segments.push_back(SegmentText{record.display.text, "hao"});
  record.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>());
  record.raw_score = ranking - 1.0;
  record.ranking_score = ranking;
  record.origin = ChoiceOrigin::whole;
  // The digest is taken last because it covers the fields above; a segment reading changed
  // afterwards no longer matches it.
  EXPECT_TRUE(native_choice_digest(record, query));
  return record;
}

RetainedPath row_of(const NativeChoice& record) {
  RetainedPath row;
  row.choice = record;
  // The identity comes from the same record as the choice, since a row counts only if its identity
  // agrees with the published record. The complete flag keeps its default, which the tests rely on
  // being true.
  row.identity = query_identity_digest(record);
  return row;
}

TEST(TargetPublished, TheFirstRecordSealedOverTheWholeQueryAndACompleteRowOfIt) {
  RealtimeQuery query;
  query.keys = "hao";
  const NativeChoice record = sealed_record(query, "好", -2.5);
  // This query differs only in context and the next one only in keys, so each shows alone that the
  // seal is bound to that part of the query.
  RealtimeQuery other_query = query;
  other_query.context = {"你"};
  RealtimeQuery longer = query;
  longer.keys = "haoa";

  std::vector<std::optional<NativeChoice>> records = {record};
  std::vector<PublishedCandidate> actions = {record.display};
  std::vector<RetainedPath> rows = {row_of(record)};
  EXPECT_TRUE(target_published(records, actions, rows, query, "好"));

  struct Case {
    const char* name;
    std::function<void(std::vector<std::optional<NativeChoice>>&, std::vector<PublishedCandidate>&,
                       std::vector<RetainedPath>&)>
        change;
  };
  // Each case breaks one condition of a state that was just accepted, so a false answer can come
  // only from that change. Lambdas name just the list they touch: r for records, a for actions, w
  // for rows.
  const Case cases[] = {
      {"no records", [](auto& r, auto&, auto&) { r.clear(); }},
      {"first record absent", [](auto& r, auto&, auto&) { r.front().reset(); }},
      {"another text", [](auto& r, auto&, auto&) { r.front()->display.text = "号"; }},
      {"identity moved", [](auto& r, auto&, auto&) { r.front()->segments.front().reading = "hai"; }},
      {"no actions", [](auto&, auto& a, auto&) { a.clear(); }},
      {"action of another score", [](auto&, auto& a, auto&) { a.front().ui_score = 0.5; }},
      {"action without readings", [](auto&, auto& a, auto&) { a.front().readings.reset(); }},
      {"action with tokens", [](auto&, auto& a, auto&) { a.front().tokens = "好"; }},
      {"action of other bytes", [](auto&, auto& a, auto&) { a.front().key_count = 2; }},
      {"row not complete", [](auto&, auto&, auto& w) { w.front().complete = false; }},
      {"row of another ordering score",
       [](auto&, auto&, auto& w) { w.front().choice.ranking_score = std::nextafter(-2.5, 0.0); }},
      {"row of another identity", [](auto&, auto&, auto& w) { w.front().identity = std::string(64, '0'); }},
      {"no rows", [](auto&, auto&, auto& w) { w.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies per case keep one change from leaking into the next.
    auto r = records;
    auto a = actions;
    auto w = rows;
    c.change(r, a, w);
    EXPECT_FALSE(target_published(r, a, w, query, "好"));
  }
  EXPECT_FALSE(target_published(records, actions, rows, other_query, "好"));
  EXPECT_FALSE(target_published(records, actions, rows, longer, "好"));

  // Rows that are not complete are passed over for a later complete one.
  std::vector<RetainedPath> later = {rows.front(), rows.front()};
  later.front().complete = false;
  EXPECT_TRUE(target_published(records, actions, later, query, "好"));
}

TEST(CloneScoredPath, ACopyThatKeepsTheSeal) {
  RealtimeQuery query;
  query.keys = "hao";
  RetainedPath row = row_of(sealed_record(query, "好", -1.0));
  row.scores = decomposed({token("好", std::nullopt, -1.0, 0.0)}).scores;
  RetainedPath copy = clone_scored_path(row);
  // The seal must still verify on the copy as it stands, so this comes before the edits below,
  // which change the sealed text.
  EXPECT_TRUE(native_choice_digest_matches(copy.choice));
  EXPECT_EQ(copy.identity, row.identity);
  copy.scores.segments.front().text = "号";
  copy.choice.display.text = "号";
  // Editing the copy must leave the source untouched, both in its scores and in its choice.
  EXPECT_EQ(row.scores.segments.front().text, "好");
  EXPECT_EQ(row.choice.display.text, "好");
}

}  // namespace
}  // namespace tavn
